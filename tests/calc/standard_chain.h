// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The finished chain's standard values, ground end first, as the core's run delivers them to
// its receiver (the standard-value points). The tolerance tests and benchmark take their chains
// from here.

#include "calc/recalculation.h"

#include <string_view>
#include <vector>

namespace stepatt::test {

class StandardValueReceiver : public RecalcReceiver {
public:
    std::vector<long double> values;

    void clearReport() override {}
    void clearSeries(int) override {}
    void showChart() override {}
    void appendLine(std::string_view) override {}
    void appendPoint(int series, double, double y) override {
        if (series == 1) {
            values.push_back(y);
        }
    }
};

inline std::vector<long double> standardChain(const RecalcInputs& inputs) {
    StandardValueReceiver receiver;
    recalculate(inputs, receiver);
    return receiver.values;
}

} // namespace stepatt::test
