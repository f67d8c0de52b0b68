// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qcustomplot.h>
#include <string>

namespace stepatt {

// Places an axis's labels at the multiples of a step: the axis's increment, widened along
// 1, 2, 5, 10, 20, 50, ... while the labels would not fit along the axis with their separation.
// Each label is written with a picture format (FormatAxisLabel). Where labels still crowd, as on
// a logarithmic axis with a linear step, a label that would overlap the one above or to the
// right of it is left unwritten; its tick and grid line stay.
class StepTicker : public QCPAxisTicker {
public:
    struct Settings {
        double increment = 1;
        int minorTickCount = 0; // minor ticks between two labels
        std::string format = "#,##0.###";
        int separation = 10; // pixels between two labels
    };

    StepTicker(QCPAxis* axis, Settings settings);

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks,
                  QVector<QString>* tickLabels) override;

    // The step of the labels last generated.
    double step() const { return m_step; }

    // The value after `step` in the sequence 1, 2, 5, 10, 20, 50, ... scaled to its decade.
    static double nextStep(double step);

private:
    QString labelText(double value) const;
    double chooseStep(const QCPRange& range) const;
    bool labelsFit(const QCPRange& range, double step) const;
    double labelExtent(const QString& text) const;
    double axisLength() const;
    QVector<double> multiplesOf(double step, const QCPRange& range) const;
    QVector<double> minorTicks(double step, const QCPRange& range) const;
    QVector<QString> labelsWithoutOverlap(const QVector<double>& ticks) const;

    QCPAxis* m_axis;
    Settings m_settings;
    double m_step = 1;
};

} // namespace stepatt
