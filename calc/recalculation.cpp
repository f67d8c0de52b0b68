#include "calc/recalculation.h"

#include "calc/compiled_pattern.h"
#include "calc/extended_math.h"
#include "calc/float_faults.h"
#include "calc/float_parse.h"
#include "calc/number_text.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace stepatt {

namespace {

constexpr std::string_view kLinePatternE24 = "%10f;  E24: %10F, %6.2f%%;  %6.1fdB";
constexpr std::string_view kLinePatternE96 = "%10f;  E96: %10F, %6.2f%%;  %6.1fdB";

struct RunState {
    explicit RunState(Series series)
        : linePattern(series == Series::E96 ? kLinePatternE96 : kLinePatternE24) {}

    CompiledPattern linePattern;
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

// Desired value, standard value and error of the pass for `stepIndex`; updates the running
// sum and the largest error. Faults here end the run.
Resistor computeResistor(RunState& run, std::int32_t stepIndex, long double stepDb, Series series) {
    Resistor r;
    long double ratio = std::exp(-(kLn10 * static_cast<long double>(stepIndex) * stepDb / 20.0L));
    // An infinite ratio is an overflow, of the exponential or of its argument; caught here,
    // before 0 x infinity could turn it into an invalid operation.
    if (ratio > std::numeric_limits<long double>::max()) {
        clearFloatFaults();
        throw EOverflow();
    }
    r.desired = run.totalOhms * ratio - run.factTotal;
    // Any other overflow so far (of the argument, the difference, the rounding or the sum)
    // turns into an infinity or a zero that the following steps carry on without raising
    // anything else, so one check serves them all. The library calls on the way (expl,
    // and log2l of a value of at least 1 inside the rounding) cannot fault otherwise, so the
    // flags of the inline arithmetic tell all.
    r.real = RoundToSeries(r.desired, series);
    run.factTotal = run.factTotal + r.real;
    checkExtendedFaults(r.desired, r.real, run.factTotal);
    // A resistor of exactly 0 ohms is exact: its error is 0, not 0/0.
    r.errorPercent = r.desired == 0.0L ? 0.0L : (r.real - r.desired) / r.desired * 100.0L;
    checkExtendedFaults(r.errorPercent);
    const long double absError = std::fabs(r.errorPercent);
    if (!(run.maxError >= absError)) {
        run.maxError = absError;
    }
    return r;
}

// Narrows a coordinate to double; a value beyond double's range is an overflow.
double chartCoordinate(long double value) {
    const double narrowed = static_cast<double>(value);
    if (std::isinf(narrowed) && !std::isinf(value)) {
        clearFloatFaults();
        throw EOverflow();
    }
    return narrowed;
}

// The tap's dB figure, the report line and the three points of one pass.
void emitResistor(RunState& run, const Resistor& r, double x, RecalcReceiver& receiver) {
    long double tapRatio = run.factTotal / run.totalOhms;
    checkExtendedFaults(tapRatio); // 0/0 or x/0
    // The logarithm's own faults, told from its argument: log 0 divides by zero, the log of a
    // negative value is invalid.
    if (tapRatio == 0.0L) {
        throw EZeroDivide();
    }
    if (tapRatio < 0.0L) {
        throw EInvalidOp();
    }
    const long double tapDb = log10Extended(tapRatio) * 20.0L;
    const std::array<long double, 4> values = {r.desired, r.real, r.errorPercent, tapDb};
    run.line.clear();
    run.linePattern.appendTo(run.line, values);
    receiver.appendLine(run.line);
    receiver.appendPoint(0, x, chartCoordinate(r.desired));
    receiver.appendPoint(1, x, chartCoordinate(r.real));
    receiver.appendPoint(2, x, chartCoordinate(r.errorPercent));
}

void appendSummary(RunState& run, RecalcReceiver& receiver) {
    receiver.appendLine("");
    const std::array<long double, 1> maxError = {run.maxError};
    run.line.clear();
    appendFormatPattern(run.line, "Max Error: %6.2f%%", maxError);
    receiver.appendLine(run.line);
    const std::array<long double, 1> factTotal = {run.factTotal};
    run.line.clear();
    appendFormatPattern(run.line, "Fact Total: %10.2f", factTotal);
    receiver.appendLine(run.line);
}

} // namespace

void Recalculate(const RecalcInputs& inputs, RecalcReceiver& receiver) {
    clearFloatFaults();
    receiver.clearReport();
    receiver.clearSeries(0);
    receiver.clearSeries(1);
    receiver.showChart();

    RunState run(inputs.series);
    run.line.reserve(96);
    // Formed in 64 bits, so that no total wraps around; exact in extended.
    run.totalOhms = static_cast<long double>(static_cast<std::int64_t>(inputs.total) * 1000);

    const std::int32_t stepCount = inputs.steps;
    for (std::int32_t stepIndex = stepCount; stepIndex >= 0; --stepIndex) {
        const long double stepDb = parseFloatTextIgnoringInexact(inputs.dbText);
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
