// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/look_floor_window.h"

#include "calc/recalculation.h"

#include <QFrame>
#include <QLinearGradient>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace stepatt::bench {

namespace {

// Collects one run's report lines and chart points.
class RunCollector : public RecalcReceiver {
public:
    QStringList lines;
    // Indexed by the ChartSeries value cast to int, so that value must stay within 0 to 2. Entry i
    // of keys and of values together make one point.
    QVector<double> keys[3];
    QVector<double> values[3];

    void clearReport() override { lines.clear(); }
    // Points are not dropped here, so a collector serves one run only: a second recalculation
    // would append to the first one's points.
    void clearSeries(ChartSeries) override {}
    void showChart() override {}
    void appendRow(const ChainRow&) override {}
    void appendLine(std::string_view line) override {
        // A string_view need not end in a null character, so its length is passed along.
        lines << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    void appendPoint(ChartSeries series, double x, double y) override {
        keys[static_cast<int>(series)] << x;
        values[static_cast<int>(series)] << y;
    }
};

QFont chartFont() {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

void styleAxis(QCPAxis* axis, const QString& title) {
    const QColor grey(128, 128, 128);
    axis->setVisible(true);
    axis->setLabel(title);
    axis->setLabelFont(chartFont());
    axis->setTickLabelFont(chartFont());
    axis->setBasePen(QPen(Qt::black, 1));
    axis->setTickPen(QPen(grey, 1));
    axis->setSubTickPen(QPen(grey, 1));
    // The first length points into the plot area and the second out of it, so ticks show only on
    // the outside.
    axis->setTickLength(0, 4);
    axis->setSubTickLength(0, 2);
    axis->grid()->setVisible(true);
    axis->grid()->setPen(QPen(grey, 1, Qt::DotLine));
    axis->grid()->setZeroLinePen(Qt::NoPen);
}

} // namespace

// Both runs are calculated here, before any widget exists, so that showRun has only display work
// left to do.
LookFloorWindow::LookFloorWindow(int steps) {
    for (int run = 0; run < 2; ++run) {
        RunCollector collector;
        recalculate(recalcInputs({100 + run, steps, "2", &kE24Series}), collector);
        m_runs[run].report = collector.lines.join(QLatin1Char('\n'));
        for (int series = 0; series < 3; ++series) {
            m_runs[run].keys[series] = collector.keys[series];
            m_runs[run].values[series] = collector.values[series];
        }
    }

    // The fixed heights settle the height of the plot: 546 - 73 - 223 - 4 - 18 leaves 228 for the
    // panel, and its margins of 6 above and below leave 216, the length of the gradient in
    // createPlot.
    resize(409, 546);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* inputs = new QFrame;
    inputs->setFixedHeight(73);
    layout->addWidget(inputs);

    m_memo = new QPlainTextEdit;
    m_memo->setReadOnly(true);
    m_memo->setUndoRedoEnabled(false);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A bar that is always there keeps the text width, and with it the wrapping, independent of
    // the report's length.
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont(QStringLiteral("Courier New"));
    memoFont.setStyleHint(QFont::Monospace);
    memoFont.setPixelSize(11);
    m_memo->setFont(memoFont);
    QPalette colours = m_memo->palette();
    colours.setColor(QPalette::Base, QColor(255, 254, 238));
    m_memo->setPalette(colours);
    m_memo->setFixedHeight(223);
    layout->addWidget(m_memo);
    layout->addSpacing(4);

    auto* panel = new QFrame;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    // Sets m_plot, so it has to come before the plot is added to the panel.
    createPlot();
    panelLayout->addWidget(m_plot);
    layout->addWidget(panel, 1);
    auto* status = new QStatusBar;
    status->setFixedHeight(18);
    layout->addWidget(status);
}

// showRun finds the graphs by index, so the order of the addGraph calls is part of the contract: 0
// is "Desire", 1 is "Real" and 2 is "Error", matching the series numbers of the stored runs.
void LookFloorWindow::createPlot() {
    m_plot = new QCustomPlot;
    QLinearGradient gradient(0, 0, 0, 216);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(0, 128, 255));
    m_plot->setBackground(QBrush(gradient));
    m_plot->axisRect()->setBackground(Qt::NoBrush);
    m_plot->plotLayout()->setMargins(QMargins(8, 4, 8, 4));

    styleAxis(m_plot->yAxis, QStringLiteral("Resistor"));
    m_plot->yAxis->setScaleType(QCPAxis::stLogarithmic);
    // The scale type alone does not change how ticks are chosen; the log ticker puts them at
    // powers of its base.
    m_plot->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
    styleAxis(m_plot->yAxis2, QStringLiteral("Error"));
    styleAxis(m_plot->xAxis, QStringLiteral("Step"));
    styleAxis(m_plot->xAxis2, QString());

    QCPGraph* desired = m_plot->addGraph(m_plot->xAxis2, m_plot->yAxis);
    desired->setName(QStringLiteral("Desire"));
    desired->setPen(QPen(Qt::red, 1));
    desired->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 1), QBrush(Qt::red), 4));
    QCPGraph* standard = m_plot->addGraph(m_plot->xAxis, m_plot->yAxis);
    standard->setName(QStringLiteral("Real"));
    standard->setPen(QPen(Qt::black, 1));
    standard->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssPlus, QPen(Qt::black, 1), Qt::NoBrush, 6));
    QCPGraph* error = m_plot->addGraph(m_plot->xAxis2, m_plot->yAxis2);
    error->setName(QStringLiteral("Error"));
    error->setPen(QPen(QColor(0, 255, 0), 1));

    // The legend right of the plot area, at its top.
    QCPLegend* legend = m_plot->legend;
    legend->setVisible(true);
    legend->setBrush(Qt::white);
    legend->setBorderPen(QPen(Qt::black, 1));
    legend->setFont(chartFont());
    legend->setIconSize(20, 10);
    // take releases the legend from the inset layout without deleting it, so it can move to the
    // new column.
    m_plot->axisRect()->insetLayout()->take(legend);
    auto* column = new QCPLayoutGrid;
    m_plot->plotLayout()->addElement(0, 1, column);
    // Against the default factor of 1 for the plot area, 0.001 leaves the legend column at about
    // its minimum width.
    m_plot->plotLayout()->setColumnStretchFactor(1, 0.001);
    column->addElement(0, 0, legend);
    // The empty element takes the spare height below the legend, which keeps the legend at the
    // top.
    column->addElement(1, 0, new QCPLayoutElement(m_plot));
    column->setRowStretchFactor(0, 0.001);
}

// `run` is used as an index unchecked and must be 0 or 1.
void LookFloorWindow::showRun(int run) {
    const Run& shown = m_runs[run];
    m_memo->setPlainText(shown.report);
    QScrollBar* bar = m_memo->verticalScrollBar();
    // The maximum belongs to the text just set, so it is read after setPlainText.
    bar->setValue(bar->maximum());
    for (int series = 0; series < 3; ++series) {
        // True promises that the keys already ascend, which skips the sort; unsorted keys would
        // break the drawing.
        m_plot->graph(series)->setData(shown.keys[series], shown.values[series], true);
    }
    // Needs the new data of all three graphs. Each axis fits only its own graphs: xAxis follows
    // "Real", xAxis2 the other two.
    m_plot->rescaleAxes();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace stepatt::bench
