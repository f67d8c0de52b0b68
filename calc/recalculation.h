// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/series_rounding.h"

#include <cstdint>
#include <string_view>

namespace stepatt {

struct RecalcInputs {
    std::int32_t total = 100; // kilo-ohms, as the spin edit reports it (not clamped)
    std::int32_t steps = 27;  // as the spin edit reports it (not clamped)
    std::string_view dbText = "2";
    Series series = Series::E24;
    std::string_view decimalMark = "."; // of the dB text and the report's numbers
};

// Receives the effects of one recalculation, in the order they happen. Any of them may throw:
// a throw from appendLine/appendPoint inside a resistor's output is dropped with the rest of
// that resistor's output; elsewhere it ends the run and reaches the caller.
class RecalcReceiver {
public:
    virtual ~RecalcReceiver() = default;
    virtual void clearReport() = 0;
    virtual void clearSeries(int series) = 0; // 0 desired values, 1 standard values
    virtual void showChart() = 0;
    virtual void appendLine(std::string_view line) = 0;
    // series 0 desired value, 1 standard value, 2 error in percent; x is the step
    virtual void appendPoint(int series, double x, double y) = 0;
};

// One whole recalculation of the resistor chain. Throws EConvertError for a dB text that does
// not parse, and EInvalidOp/EZeroDivide/EOverflow for a fault outside a resistor's output;
// the floating-point state is clean afterwards either way.
void recalculate(const RecalcInputs& inputs, RecalcReceiver& receiver);

} // namespace stepatt
