// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"

#include <optional>
#include <qcustomplot.h>

namespace stepatt {

struct MadeAssignment;

// The mismatch between the channels at every position: a bar for the measured parts as they
// are assigned, and beside them the line of the Monte Carlo's channel match (95 %) for random
// parts of the same tolerance, which shows the gain; on a logarithmic scale, so that both read
// though they differ twentyfold or more. The legend sits above the plot; a double click fits
// the axes to the data.
class MatchChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit MatchChart(QWidget* parent = nullptr);

    // The mismatch of `made` (none: an empty chart), and the random parts' match from
    // `random`'s Monte Carlo where it has come in (none: not shown).
    void setMatching(const MadeAssignment* made, const design::DesignAnalysis* random);

    QCPBars* matchedBars() const { return m_matched; }
    QCPGraph* randomGraph() const { return m_random; }

protected:
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyPalette();
    void fitAxes();

    QCPBars* m_matched = nullptr;
    QCPGraph* m_random = nullptr;
    std::optional<QCPRange> m_positions; // the numbers of the first and the last position
};

} // namespace stepatt
