// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/step_ticker.h"

#include "calc/text/axis_label_format.h"
#include "calc/text/decimal_mark.h"

#include <cmath>
#include <utility>

namespace stepatt {

namespace {

// Ticks that miss a multiple by rounding noise still count as lying on it.
constexpr double kStepTolerance = 1e-9;
// No axis is ever asked to carry more ticks than this.
constexpr double kMaxTicks = 10000;
// Enough widenings to reach any step a finite double range can need.
constexpr int kMaxWidenings = 1000;

// Returns the multiplier, not the tick value. The tolerance keeps a lower bound that lies a
// rounding error above a multiple from losing its tick.
double firstMultiple(double step, const QCPRange& range) {
    return std::ceil(range.lower / step - kStepTolerance);
}

double lastMultiple(double step, const QCPRange& range) {
    // In floating point 0.6 / 0.2 comes out just below 3; without the tolerance the tick at 0.6
    // would vanish.
    return std::floor(range.upper / step + kStepTolerance);
}

} // namespace

StepTicker::StepTicker(QCPAxis* axis, Settings settings)
    : m_axis(axis), m_settings(std::move(settings)) {}

// Climbs 1, 2, 5, 10 and so on. The limits lie between those values, so rounding noise in the
// mantissa does no harm, and a step off the ladder joins it: 3 goes to 5. The step must be
// positive.
double StepTicker::nextStep(double step) {
    const double decade = std::pow(10.0, std::floor(std::log10(step)));
    const double mantissa = step / decade;
    if (mantissa < 1.5) {
        return 2 * decade;
    }
    if (mantissa < 3.5) {
        return 5 * decade;
    }
    if (mantissa < 7.5) {
        return 10 * decade;
    }
    // Reached by steps such as 8, and by a power of ten whose logarithm came out slightly low: a
    // mantissa of 9.99 in the decade below still leads to 20 of that decade.
    return 20 * decade;
}

void StepTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                          QVector<double>* subTicks, QVector<QString>* tickLabels) {
    // The step comes first, since major and minor ticks are both multiples of it. The locale,
    // format and precision passed in are ignored in favour of the settings.
    m_step = chooseStep(range);
    ticks = multiplesOf(m_step, range);
    if (subTicks) {
        *subTicks = minorTicks(m_step, range);
    }
    if (tickLabels) {
        *tickLabels = labelsWithoutOverlap(ticks);
    }
}

QString StepTicker::labelText(double value) const {
    const std::string separator = QLocale().groupSeparator().toStdString();
    return QString::fromStdString(
        formatAxisLabel(m_settings.format, value, separator, DecimalMark()));
}

double StepTicker::chooseStep(const QCPRange& range) const {
    double step = m_settings.increment > 0 ? m_settings.increment : 1;
    if (!std::isfinite(range.lower) || !std::isfinite(range.upper)) {
        // No search is possible here; multiplesOf then returns no ticks for such a range.
        return step;
    }
    // With labels 20 pixels wide, a separation of 10 and an axis of 300 pixels, a range of 0 to
    // 100 starting at step 1 needs 101, 51, 21 and 11 labels at steps 1, 2, 5 and 10. Eleven take
    // 330 pixels, so step 20 with 6 labels is chosen.
    for (int widening = 0; widening < kMaxWidenings && !labelsFit(range, step); ++widening) {
        step = nextStep(step);
    }
    return step;
}

bool StepTicker::labelsFit(const QCPRange& range, double step) const {
    const double count = lastMultiple(step, range) - firstMultiple(step, range) + 1;
    // One label or none counts as fitting whatever its size, which lets the widening end even on
    // an axis of length 0.
    if (count <= 1) {
        return true;
    }
    if (count > kMaxTicks) {
        return false;
    }
    // The two outermost labels stand for all of them, which spares formatting every tick for each
    // step tried.
    const double extent = std::max(labelExtent(labelText(firstMultiple(step, range) * step)),
                                   labelExtent(labelText(lastMultiple(step, range) * step)));
    return count * (extent + m_settings.separation) <= axisLength();
}

// The room a label takes along the axis: its height beside a vertical axis, its width under or
// over a horizontal one.
double StepTicker::labelExtent(const QString& text) const {
    const QFontMetricsF metrics(m_axis->tickLabelFont());
    if (m_axis->orientation() == Qt::Vertical) {
        return metrics.height();
    }
    return metrics.horizontalAdvance(text);
}

double StepTicker::axisLength() const {
    const QCPAxisRect* rect = m_axis->axisRect();
    if (!rect) {
        return 0;
    }
    return m_axis->orientation() == Qt::Vertical ? rect->height() : rect->width();
}

QVector<double> StepTicker::multiplesOf(double step, const QCPRange& range) const {
    QVector<double> values;
    const double first = firstMultiple(step, range);
    const double last = lastMultiple(step, range);
    // Written as a negation so that a NaN difference is turned away along with one that is too
    // large.
    if (!(last - first < kMaxTicks)) {
        return values;
    }
    for (double k = first; k <= last; ++k) {
        // Multiplying anew for each tick avoids the error that repeated addition would build up.
        values.append(k * step);
    }
    return values;
}

QVector<double> StepTicker::minorTicks(double step, const QCPRange& range) const {
    QVector<double> values;
    const int count = m_settings.minorTickCount;
    // Starts one step early to cover the minor ticks between the range's lower end and its first
    // major tick.
    const double first = firstMultiple(step, range) - 1;
    const double last = lastMultiple(step, range);
    if (count <= 0 || !(last - first < kMaxTicks)) {
        return values;
    }
    for (double k = first; k <= last; ++k) {
        for (int i = 1; i <= count; ++i) {
            // A count of 3 divides the step into four parts: step 1 puts ticks at 0.25, 0.5 and
            // 0.75 after each multiple.
            const double value = (k + double(i) / (count + 1)) * step;
            if (range.contains(value)) {
                values.append(value);
            }
        }
    }
    return values;
}

// Works from the top (right) end down, where labels of a logarithmic axis bunch.
QVector<QString> StepTicker::labelsWithoutOverlap(const QVector<double>& ticks) const {
    // Keeps one entry per tick, as the labels are matched to ticks by index; a dropped label stays
    // an empty string.
    QVector<QString> labels(ticks.size());
    double keptPosition = 0;
    double keptExtent = 0;
    bool kept = false;
    for (auto i = ticks.size(); i-- > 0;) {
        const QString text = labelText(ticks[i]);
        const double position = m_axis->coordToPixel(ticks[i]);
        const double extent = labelExtent(text);
        // Horizontal labels are centred on their ticks, so half of each counts: widths 30 and 50
        // need 40 pixels between ticks. Vertical ones share one height.
        const double needed =
            m_axis->orientation() == Qt::Vertical ? extent : (extent + keptExtent) / 2;
        // Compares with the last label kept, not the last tick visited, so dropped labels take up
        // no room.
        if (kept && std::abs(position - keptPosition) < needed) {
            continue;
        }
        labels[i] = text;
        keptPosition = position;
        keptExtent = extent;
        kept = true;
    }
    return labels;
}

} // namespace stepatt
