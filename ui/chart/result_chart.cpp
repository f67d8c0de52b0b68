#include "ui/chart/result_chart.h"

#include <QTimer>

namespace stepatt {

ResultChart::ResultChart(QWidget* parent) : QCustomPlot(parent)
{
    m_series[DesiredSeries] = addGraph(xAxis2, yAxis);
    m_series[StandardSeries] = addGraph(xAxis, yAxis);
    m_series[ErrorSeries] = addGraph(xAxis2, yAxis2);
    m_series[DesiredSeries]->setName(QStringLiteral("Desire"));
    m_series[StandardSeries]->setName(QStringLiteral("Real"));
    m_series[ErrorSeries]->setName(QStringLiteral("Error"));
}

QCPGraph* ResultChart::series(int index) const { return m_series[index]; }

void ResultChart::clearSeries(int index)
{
    m_series[index]->data()->clear();
    if (index != ErrorSeries)
        m_series[ErrorSeries]->data()->clear();
    requestReplot();
}

void ResultChart::appendPoint(int index, double x, double y)
{
    m_series[index]->addData(x, y);
    requestReplot();
}

void ResultChart::makeVisible() { setVisible(true); }

void ResultChart::requestReplot()
{
    if (m_replotQueued)
        return;
    m_replotQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_replotQueued = false;
        rescaleAxes();
        replot();
    });
}

} // namespace stepatt
