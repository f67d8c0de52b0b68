// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/chain_law.h"
#include "calc/chain_row.h"
#include "calc/series_table.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace stepatt {

struct RecalcInputs {
    long double totalOhm = 100000.0L; // TotalOhms, the nominal total of the chain
    ChainLaw law = UniformLaw{};
    const SeriesTable* series = &kE24Series;
    // The input resistance of the next stage, across every tap; the taps are placed so that
    // their loaded attenuation hits the target. Needs a positive total.
    std::optional<long double> loadOhm;
    std::string_view decimalMark = "."; // of the dB text and the report's numbers
};

// The four inputs as the window reads them.
struct WindowInputs {
    std::int32_t total = 100; // kilo-ohms, as the spin edit reports it (not clamped)
    std::int32_t steps = 27;  // as the spin edit reports it (not clamped)
    std::string_view dbText = "2";
    const SeriesTable* series = &kE24Series;
    std::string_view decimalMark = ".";
};

// Total x 1000, formed in 64 bits so that no total wraps around; exact in extended.
long double totalOhmsOfKiloOhms(std::int32_t total) noexcept;

// The inputs of a run for the window's four: a uniform law, no load.
RecalcInputs recalcInputs(const WindowInputs& window) noexcept;

// The chart's three series.
enum class ChartSeries { Desired, Standard, Error };

// Receives the effects of one recalculation, in the order they happen: clearReport,
// clearSeries(Desired), clearSeries(Standard), showChart, then for each resistor its row, its
// report line and its three points, then the three summary lines. Any of them may throw: a
// throw from appendRow, appendLine or appendPoint inside a resistor's output is dropped with
// the rest of that resistor's output; elsewhere it ends the run and reaches the caller.
class RecalcReceiver {
public:
    virtual ~RecalcReceiver() = default;
    virtual void clearReport() = 0;
    virtual void clearSeries(ChartSeries series) = 0;
    virtual void showChart() = 0;
    virtual void appendRow(const ChainRow& row) = 0;
    virtual void appendLine(std::string_view line) = 0;
    virtual void appendPoint(ChartSeries series, double x, double y) = 0;
};

// The whole of a completed run, for what comes after it.
struct RunResult {
    std::vector<long double> standardOhm; // every resistor's standard value, ground end first
    std::vector<ChainRow> rows;           // the rows delivered, ground end first
    long double factTotal = 0.0L;         // FactTotal
    long double maxError = 0.0L;          // MaxError
};

// One whole recalculation of the resistor chain, in the floating-point environment of
// FloatEnvironmentScope; the caller's environment is back afterwards, flags included. Throws
// InputError for inputs it cannot take (before any effect), EConvertError for a dB text that
// does not parse, and EInvalidOp/EZeroDivide/EOverflow for a fault outside a resistor's output.
RunResult recalculate(const RecalcInputs& inputs, RecalcReceiver& receiver);

} // namespace stepatt
