// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/charts/whole_number_ticker.h"

#include <cmath>

namespace stepatt {

double WholeNumberTicker::getTickStep(const QCPRange& range) {
    const double step = QCPAxisTicker::getTickStep(range);
    if (step < 1) {
        return 1;
    }
    // The readable steps are 1, 2, 2.5 and 5 times a power of ten: only 2.5 is not whole.
    return step == std::floor(step) ? step : std::floor(step);
}

int WholeNumberTicker::getSubTickCount(double tickStep) {
    // Sub-ticks on whole numbers only: none between positions 1 apart.
    if (tickStep <= 1) {
        return 0;
    }
    const int count = QCPAxisTicker::getSubTickCount(tickStep);
    const double subStep = tickStep / (count + 1);
    return subStep == std::floor(subStep) ? count : static_cast<int>(tickStep) - 1;
}

} // namespace stepatt
