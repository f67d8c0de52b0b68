// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/recalculation.h"

#include "calc/extended_math.h"
#include "calc/float_faults.h"
#include "calc/text/compiled_pattern.h"
#include "calc/text/float_parse.h"
#include "calc/text/number_text.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace stepatt {

namespace {

constexpr std::string_view kLinePatternE24 = "%10f;  E24: %10F, %6.2f%%;  %6.1fdB";
constexpr std::string_view kLinePatternE96 = "%10f;  E96: %10F, %6.2f%%;  %6.1fdB";

struct RunState {
    RunState(Series series, std::string_view mark)
        : linePattern(series == Series::E96 ? kLinePatternE96 : kLinePatternE24), mark(mark) {}

    CompiledPattern linePattern;
    std::string_view mark;
    long double totalOhms = 0.0L;
    long double factTotal = 0.0L;
    long double maxError = 0.0L;
    std::string line; // reused for every line of the run
};

struct Resistor {
    long double desired = 0.0L;
    long double real = 0.0L;
    long double errorPercent = 0.0L;
};

// Faults are told from the values, which is cheaper than reading the status flags and comes to
// the same: with round-to-nearest an operation overflows exactly when its result is infinite,
// and the operands below rule out every other fault.
bool isInfinite(long double value) {
    return std::fabs(value) > std::numeric_limits<long double>::max();
}

[[noreturn]] void throwOverflow() {
    clearFloatFaults();
    throw EOverflow();
}

// Desired value, standard value and error of the pass for `stepIndex`; updates the running
// sum and the largest error. Faults here end the run: only overflows can occur, as every
// operand is finite and no division has a zero divisor.
Resistor computeResistor(RunState& run, std::int32_t stepIndex, long double stepDb, Series series) {
    Resistor r;
    const long double exponent = -(kLn10 * static_cast<long double>(stepIndex) * stepDb / 20.0L);
    if (isInfinite(exponent)) {
        throwOverflow(); // before exp turns it into 0 or an infinity
    }
    const long double ratio = std::exp(exponent);
    if (isInfinite(ratio)) {
        throwOverflow(); // before 0 x infinity could turn it into an invalid operation
    }
    r.desired = run.totalOhms * ratio - run.factTotal;
    if (isInfinite(r.desired)) {
        throwOverflow();
    }
    r.real = RoundToSeries(r.desired, series);
    if (isInfinite(r.real)) {
        throwOverflow();
    }
    run.factTotal = run.factTotal + r.real;
    if (isInfinite(run.factTotal)) {
        throwOverflow();
    }
    // A resistor of exactly 0 ohms is exact: its error is 0, not 0/0. Otherwise the error is
    // small, or 0 where the value was not rounded.
    r.errorPercent = r.desired == 0.0L ? 0.0L : (r.real - r.desired) / r.desired * 100.0L;
    const long double absError = std::fabs(r.errorPercent);
    if (!(run.maxError >= absError)) {
        run.maxError = absError;
    }
    return r;
}

// Narrows a coordinate to double; a value beyond double's range is an overflow.
double chartCoordinate(long double value) {
    const double narrowed = static_cast<double>(value);
    if (std::isinf(narrowed)) {
        throwOverflow();
    }
    return narrowed;
}

// log10 of the tap ratio, in dB. Its faults are told from the operands: a total of 0 makes
// the ratio 0/0 (the sum is then 0 too) or x/0, log 0 divides by zero and the log of a
// negative ratio is invalid. The ratio itself cannot overflow, as |total| >= 1000.
long double tapDb(const RunState& run) {
    if (run.totalOhms == 0.0L) {
        if (run.factTotal == 0.0L) {
            throw EInvalidOp();
        }
        throw EZeroDivide();
    }
    const long double tapRatio = run.factTotal / run.totalOhms;
    if (tapRatio == 0.0L) {
        throw EZeroDivide();
    }
    if (tapRatio < 0.0L) {
        throw EInvalidOp();
    }
    return log10Extended(tapRatio) * 20.0L;
}

// The tap's dB figure, the report line and the three points of one pass.
void emitResistor(RunState& run, const Resistor& r, double x, RecalcReceiver& receiver) {
    const std::array<long double, 4> values = {r.desired, r.real, r.errorPercent, tapDb(run)};
    run.line.clear();
    run.linePattern.appendTo(run.line, values, run.mark);
    receiver.appendLine(run.line);
    receiver.appendPoint(0, x, chartCoordinate(r.desired));
    receiver.appendPoint(1, x, chartCoordinate(r.real));
    receiver.appendPoint(2, x, chartCoordinate(r.errorPercent));
}

void appendSummary(RunState& run, RecalcReceiver& receiver) {
    receiver.appendLine("");
    const std::array<long double, 1> maxError = {run.maxError};
    run.line.clear();
    appendFormatPattern(run.line, "Max Error: %6.2f%%", maxError, run.mark);
    receiver.appendLine(run.line);
    const std::array<long double, 1> factTotal = {run.factTotal};
    run.line.clear();
    appendFormatPattern(run.line, "Fact Total: %10.2f", factTotal, run.mark);
    receiver.appendLine(run.line);
}

} // namespace

void recalculate(const RecalcInputs& inputs, RecalcReceiver& receiver) {
    clearFloatFaults();
    receiver.clearReport();
    receiver.clearSeries(0);
    receiver.clearSeries(1);
    receiver.showChart();

    RunState run(inputs.series, inputs.decimalMark);
    run.line.reserve(96);
    // Formed in 64 bits, so that no total wraps around; exact in extended.
    run.totalOhms = static_cast<long double>(static_cast<std::int64_t>(inputs.total) * 1000);

    const std::int32_t stepCount = inputs.steps;
    for (std::int32_t stepIndex = stepCount; stepIndex >= 0; --stepIndex) {
        const long double stepDb = parseFloatTextIgnoringInexact(inputs.dbText, inputs.decimalMark);
        const Resistor r = computeResistor(run, stepIndex, stepDb, inputs.series);
        try {
            emitResistor(run, r, static_cast<double>(stepCount - stepIndex), receiver);
        } catch (...) {
            // A failed output of one resistor is dropped without a word.
            clearFloatFaults();
        }
    }
    appendSummary(run, receiver);
}

} // namespace stepatt
