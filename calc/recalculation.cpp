#include "calc/recalculation.h"

#include "calc/extended_math.h"
#include "calc/float_faults.h"
#include "calc/float_parse.h"
#include "calc/number_text.h"

#include <array>
#include <cmath>

namespace stepatt {

namespace {

constexpr std::string_view kLinePatternE24 = "%10f;  E24: %10F, %6.2f%%;  %6.1fdB";
constexpr std::string_view kLinePatternE96 = "%10f;  E96: %10F, %6.2f%%;  %6.1fdB";

struct RunState {
    long double totalOhms = 0.0L;
    long double factTotal = 0.0L;
    long double maxError = 0.0L;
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
    const long double exponent = -(kLn10 * static_cast<long double>(stepIndex) * stepDb / 20.0L);
    const long double ratio = std::exp(exponent);
    raiseFloatFaults();
    r.desired = run.totalOhms * ratio - run.factTotal;
    raiseFloatFaults();
    r.real = RoundToSeries(r.desired, series);
    raiseFloatFaults();
    run.factTotal = run.factTotal + r.real;
    raiseFloatFaults();
    // A resistor of exactly 0 ohms is exact: its error is 0, not 0/0.
    r.errorPercent = r.desired == 0.0L ? 0.0L : (r.real - r.desired) / r.desired * 100.0L;
    raiseFloatFaults();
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
void emitResistor(const RunState& run, const Resistor& r, double x, Series series,
                  RecalcReceiver& receiver) {
    const long double tapDb = log10Extended(run.factTotal / run.totalOhms) * 20.0L;
    raiseFloatFaults();
    const std::array<long double, 4> values = {r.desired, r.real, r.errorPercent, tapDb};
    const std::string_view pattern = series == Series::E96 ? kLinePatternE96 : kLinePatternE24;
    receiver.appendLine(FormatPattern(pattern, values));
    receiver.appendPoint(0, x, chartCoordinate(r.desired));
    receiver.appendPoint(1, x, chartCoordinate(r.real));
    receiver.appendPoint(2, x, chartCoordinate(r.errorPercent));
}

} // namespace

void Recalculate(const RecalcInputs& inputs, RecalcReceiver& receiver) {
    clearFloatFaults();
    receiver.clearReport();
    receiver.clearSeries(0);
    receiver.clearSeries(1);
    receiver.showChart();

    RunState run;
    // Formed in 64 bits, so that no total wraps around; exact in extended.
    run.totalOhms = static_cast<long double>(static_cast<std::int64_t>(inputs.total) * 1000);

    const std::int32_t stepCount = inputs.steps;
    for (std::int32_t stepIndex = stepCount; stepIndex >= 0; --stepIndex) {
        const long double stepDb = ParseFloatText(inputs.dbText);
        const Resistor r = computeResistor(run, stepIndex, stepDb, inputs.series);
        try {
            emitResistor(run, r, static_cast<double>(stepCount - stepIndex), inputs.series,
                         receiver);
        } catch (...) {
            // A failed output of one resistor is dropped without a word.
            clearFloatFaults();
        }
    }

    receiver.appendLine("");
    const std::array<long double, 1> maxError = {run.maxError};
    receiver.appendLine(FormatPattern("Max Error: %6.2f%%", maxError));
    const std::array<long double, 1> factTotal = {run.factTotal};
    receiver.appendLine(FormatPattern("Fact Total: %10.2f", factTotal));
}

} // namespace stepatt
