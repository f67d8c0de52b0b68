// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qcustomplot.h>

namespace stepatt {

// Ticks at whole numbers only, for an axis of positions: a readable step of 1, 2, 5, 10, ...
// and never a tick between two positions (2.5, 7.5) however short the range.
class WholeNumberTicker : public QCPAxisTicker {
protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
};

} // namespace stepatt
