// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The finished chain's standard values, ground end first, as the core's run result holds them.
// The tolerance tests and benchmark take their chains from here.

#include "calc/recalculation.h"

#include <string_view>
#include <vector>

namespace stepatt::test {

// Takes a run's effects and keeps none of them: the run result holds what the tests need.
class DiscardingReceiver : public RecalcReceiver {
public:
    void clearReport() override {}
    void clearSeries(ChartSeries) override {}
    void showChart() override {}
    void appendRow(const ChainRow&) override {}
    void appendLine(std::string_view) override {}
    void appendPoint(ChartSeries, double, double) override {}
};

inline std::vector<long double> standardChain(const WindowInputs& window) {
    DiscardingReceiver receiver;
    return recalculate(recalcInputs(window), receiver).standardOhm;
}

} // namespace stepatt::test
