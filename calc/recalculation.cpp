// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/recalculation.h"

#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/report_lines.h"
#include "calc/series_rounding.h"
#include "calc/text/decimal_mark.h"
#include "calc/text/float_parse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace stepatt {

namespace {

// Room kept for the run's rows and values up front; longer chains grow as they go.
constexpr std::size_t kReservedResistors = 4096;

struct RunState {
    explicit RunState(const RecalcInputs& inputs)
        : totalOhm(inputs.totalOhm), loadOhm(inputs.loadOhm), series(*inputs.series),
          lines(inputs.series->name, inputs.decimalMark) {}

    const long double totalOhm;
    const std::optional<long double> loadOhm;
    const SeriesTable& series;
    const ReportLines lines;
    RunResult result;
    std::string line; // reused for every line of the run
};

// Faults are told from the values, which is cheaper than reading the status flags and comes to
// the same: with round-to-nearest an operation overflows exactly when its result is infinite,
// and the operands below rule out every other fault.
bool isInfinite(long double value) {
    return std::fabs(value) > std::numeric_limits<long double>::max();
}

// The faults are rare: thrown out of line, so that the checks stay small enough to inline.
[[noreturn, gnu::cold, gnu::noinline]] void throwOverflow() {
    clearFloatFaults();
    throw EOverflow();
}

[[noreturn, gnu::cold, gnu::noinline]] void throwInvalidOp() {
    throw EInvalidOp();
}

[[noreturn, gnu::cold, gnu::noinline]] void throwZeroDivide() {
    throw EZeroDivide();
}

inline long double notInfinite(long double value) {
    if (isInfinite(value)) {
        throwOverflow();
    }
    return value;
}

// n / d with the faults the division would raise: 0/0 is invalid, x/0 divides by zero.
inline long double checkedQuotient(long double n, long double d) {
    if (d == 0.0L) {
        if (n == 0.0L) {
            throwInvalidOp();
        }
        throwZeroDivide();
    }
    return notInfinite(n / d);
}

// The ideal sum of the resistors below a tap of target ratio `ratio` into the load: the
// positive root of a S^2 + (RL - a Rt) S - a Rt RL = 0 in its stable form.
long double loadedIdealSum(long double ratio, long double totalOhm, long double loadOhm) {
    const long double b = notInfinite(loadOhm - ratio * totalOhm);
    const long double discriminant = notInfinite(b * b + 4.0L * ratio * ratio * totalOhm * loadOhm);
    const long double numerator = notInfinite(2.0L * ratio * totalOhm * loadOhm);
    return checkedQuotient(numerator, b + std::sqrt(discriminant));
}

// Desired value, standard value and error of the pass whose tap has `exponent` =
// -(ln 10 x A / 20); updates the running sum and the largest error. Faults here end the run.
ChainRow computeResistor(RunState& run, long double exponent) {
    ChainRow r;
    if (isInfinite(exponent)) {
        throwOverflow(); // before exp turns it into 0 or an infinity
    }
    const long double ratio = std::exp(exponent);
    if (isInfinite(ratio)) {
        throwOverflow(); // before 0 x infinity could turn it into an invalid operation
    }
    RunResult& result = run.result;
    const long double idealSum =
        run.loadOhm ? loadedIdealSum(ratio, run.totalOhm, *run.loadOhm) : run.totalOhm * ratio;
    r.desiredOhm = notInfinite(idealSum - result.factTotal);
    r.standardOhm = notInfinite(RoundToSeries(r.desiredOhm, run.series));
    result.factTotal = notInfinite(result.factTotal + r.standardOhm);
    result.standardOhm.push_back(r.standardOhm);
    // A resistor of exactly 0 ohms is exact: its error is 0, not 0/0. Otherwise the error is
    // small, or 0 where the value was not rounded.
    r.errorPercent =
        r.desiredOhm == 0.0L ? 0.0L : (r.standardOhm - r.desiredOhm) / r.desiredOhm * 100.0L;
    const long double absError = std::fabs(r.errorPercent);
    if (!(result.maxError >= absError)) {
        result.maxError = absError;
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

// 20 log10 of a tap ratio. Its faults are told from the ratio: log 0 divides by zero and the
// log of a negative ratio is invalid.
inline long double ratioDb(long double ratio) {
    if (ratio == 0.0L) {
        throwZeroDivide();
    }
    if (!(ratio > 0.0L)) {
        throwInvalidOp();
    }
    return log10Extended(ratio) * 20.0L;
}

// The tap's attenuation from the running sum S. Unloaded against the nominal total; the ratio
// itself cannot overflow, as |total| >= 1000 there. Loaded: 20 log10(P / (P + Rt - S)) with
// P = S RL / (S + RL).
long double tapDb(const RunState& run) {
    const long double sum = run.result.factTotal;
    if (!run.loadOhm) {
        return ratioDb(checkedQuotient(sum, run.totalOhm));
    }
    const long double load = *run.loadOhm;
    const long double loaded = checkedQuotient(notInfinite(sum * load), sum + load);
    return ratioDb(checkedQuotient(loaded, notInfinite(loaded + run.totalOhm) - sum));
}

// The row, the report line and the three points of one pass.
void emitResistor(RunState& run, const ChainRow& computed, RecalcReceiver& receiver) {
    const long double db = tapDb(run);
    // The row is completed where it is kept: copying it whole right after the x87 store of
    // its last field would stall the copy's wide loads.
    std::vector<ChainRow>& rows = run.result.rows;
    rows.push_back(computed);
    ChainRow& row = rows.back();
    row.tapDb = db;
    try {
        receiver.appendRow(row);
    } catch (...) {
        rows.pop_back(); // kept are the rows the receiver took
        throw;
    }
    run.line.clear();
    run.lines.appendResistorLine(run.line, row);
    receiver.appendLine(run.line);
    const auto x = static_cast<double>(computed.step);
    receiver.appendPoint(ChartSeries::Desired, x, chartCoordinate(computed.desiredOhm));
    receiver.appendPoint(ChartSeries::Standard, x, chartCoordinate(computed.standardOhm));
    receiver.appendPoint(ChartSeries::Error, x, chartCoordinate(computed.errorPercent));
}

// One pass: its resistor, then its guarded output.
void runPass(RunState& run, long double exponent, long double targetDb, int step,
             RecalcReceiver& receiver) {
    ChainRow r = computeResistor(run, exponent);
    r.step = step;
    r.targetDb = targetDb;
    try {
        emitResistor(run, r, receiver);
    } catch (...) {
        // A failed output of one resistor is dropped without a word.
        clearFloatFaults();
    }
}

void runUniform(RunState& run, const UniformLaw& law, std::string_view mark,
                RecalcReceiver& receiver) {
    const std::int32_t stepCount = law.steps;
    for (std::int32_t stepIndex = stepCount; stepIndex >= 0; --stepIndex) {
        const long double stepDb = parseFloatTextIgnoringInexact(law.dbText, mark);
        const auto index = static_cast<long double>(stepIndex);
        const long double exponent = -(kLn10 * index * stepDb / 20.0L);
        // 0 - A rather than -A: the input end's target reads 0, not -0.
        runPass(run, exponent, 0.0L - index * stepDb, stepCount - stepIndex, receiver);
    }
}

void runTaps(RunState& run, const TapLaw& law, RecalcReceiver& receiver) {
    const auto count = static_cast<int>(law.tapDb.size());
    for (int i = count - 1; i >= 0; --i) {
        const long double attenuation = law.tapDb[static_cast<std::size_t>(i)];
        const long double exponent = -(kLn10 * attenuation / 20.0L);
        runPass(run, exponent, 0.0L - attenuation, count - 1 - i, receiver);
    }
}

std::size_t resistorCount(const ChainLaw& law) {
    if (const auto* uniform = std::get_if<UniformLaw>(&law)) {
        return uniform->steps < 0 ? 0 : static_cast<std::size_t>(uniform->steps) + 1;
    }
    return std::get<TapLaw>(law).tapDb.size();
}

void appendSummary(RunState& run, RecalcReceiver& receiver) {
    receiver.appendLine("");
    run.line.clear();
    run.lines.appendMaxErrorLine(run.line, run.result.maxError);
    receiver.appendLine(run.line);
    run.line.clear();
    run.lines.appendFactTotalLine(run.line, run.result.factTotal);
    receiver.appendLine(run.line);
}

void checkInputs(const RecalcInputs& inputs) {
    if (inputs.series == nullptr) {
        throw InputError("no series given");
    }
    if (!isSingleCharacter(inputs.decimalMark)) {
        throw InputError("the decimal mark \"" + std::string(inputs.decimalMark) +
                         "\" is not one character");
    }
    if (!std::isfinite(inputs.totalOhm)) {
        throw InputError("the total is not a finite number");
    }
    if (inputs.loadOhm) {
        if (!(*inputs.loadOhm > 0.0L) || !std::isfinite(*inputs.loadOhm)) {
            throw InputError("the load must be a positive number of ohms");
        }
        if (!(inputs.totalOhm > 0.0L)) {
            throw InputError("a load needs a positive total");
        }
    }
    if (const auto* taps = std::get_if<TapLaw>(&inputs.law)) {
        if (std::string problem = tapListProblem(taps->tapDb); !problem.empty()) {
            throw InputError(problem);
        }
    }
}

} // namespace

long double totalOhmsOfKiloOhms(std::int32_t total) noexcept {
    return static_cast<long double>(static_cast<std::int64_t>(total) * 1000);
}

RecalcInputs recalcInputs(const WindowInputs& window) noexcept {
    RecalcInputs inputs;
    inputs.totalOhm = totalOhmsOfKiloOhms(window.total);
    inputs.law = UniformLaw{window.steps, window.dbText};
    inputs.series = window.series;
    inputs.decimalMark = window.decimalMark;
    return inputs;
}

RunResult recalculate(const RecalcInputs& inputs, RecalcReceiver& receiver) {
    checkInputs(inputs);
    const FloatEnvironmentScope environment;
    receiver.clearReport();
    receiver.clearSeries(ChartSeries::Desired);
    receiver.clearSeries(ChartSeries::Standard);
    receiver.showChart();

    RunState run(inputs);
    run.line.reserve(96);
    const std::size_t count = std::min(resistorCount(inputs.law), kReservedResistors);
    run.result.standardOhm.reserve(count);
    run.result.rows.reserve(count);
    if (const auto* uniform = std::get_if<UniformLaw>(&inputs.law)) {
        runUniform(run, *uniform, inputs.decimalMark, receiver);
    } else {
        runTaps(run, std::get<TapLaw>(inputs.law), receiver);
    }
    appendSummary(run, receiver);
    return std::move(run.result);
}

} // namespace stepatt
