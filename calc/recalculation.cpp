// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/recalculation.h"

#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/report_lines.h"
#include "calc/series_rounding.h"
#include "calc/tap_attenuation.h"
#include "calc/text/decimal_mark.h"
#include "calc/text/float_text_memo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace stepatt {

namespace {

// Room kept for the run's rows up front; longer chains grow as they go.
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
    // The pass's row but its tap attenuation, computed in one place: each value is stored
    // once, read from there, and the row is copied whole into the rows.
    ChainRow row;
    // The standard values of the passes whose row was not kept, in pass order; with the rows
    // they give every standard value once the passes are done.
    std::vector<long double> rowlessStandardOhm;
    // The dB-per-step text is read at every pass, and parsed again only when it reads
    // differently.
    FloatTextMemo stepDbText;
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
// -(ln 10 x A / 20), into the pass's row; updates the running sum and the largest error. Faults
// here end the run.
void computeResistor(RunState& run, long double exponent) {
    if (isInfinite(exponent)) {
        throwOverflow(); // before exp turns it into 0 or an infinity
    }
    const long double ratio = std::exp(exponent);
    if (isInfinite(ratio)) {
        throwOverflow(); // before 0 x infinity could turn it into an invalid operation
    }
    RunResult& result = run.result;
    ChainRow& row = run.row;
    const long double idealSum =
        run.loadOhm ? loadedIdealSum(ratio, run.totalOhm, *run.loadOhm) : run.totalOhm * ratio;
    const long double desired = notInfinite(idealSum - result.factTotal);
    row.desiredOhm = desired;
    const long double standard = notInfinite(RoundToSeries(desired, run.series));
    row.standardOhm = standard;
    result.factTotal = notInfinite(result.factTotal + standard);
    // A resistor of exactly 0 ohms is exact: its error is 0, not 0/0. Otherwise the error is
    // small, or 0 where the value was not rounded.
    const long double errorPercent =
        desired == 0.0L ? 0.0L : (standard - desired) / desired * 100.0L;
    row.errorPercent = errorPercent;
    const long double absError = std::fabs(errorPercent);
    if (!(result.maxError >= absError)) {
        result.maxError = absError;
    }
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

// The loaded tap's operations, each checked for the faults the run reports.
struct CheckedArithmetic {
    static long double checked(long double value) { return notInfinite(value); }
    static long double quotient(long double n, long double d) { return checkedQuotient(n, d); }
    static long double db(long double ratio) { return ratioDb(ratio); }
};

// The tap's attenuation from the running sum S. Unloaded against the nominal total; the ratio
// itself cannot overflow, as |total| >= 1000 there. Loaded, the tap of the nominal total Rt
// into the load (calc/tap_attenuation.h).
long double tapDb(const RunState& run) {
    const long double sum = run.result.factTotal;
    if (!run.loadOhm) {
        return ratioDb(checkedQuotient(sum, run.totalOhm));
    }
    return loadedTapDb<CheckedArithmetic>(sum, ChainRemainder{run.totalOhm, sum}, run.loadOhm);
}

// The row's tap attenuation, then the row, the report line and the three points.
void emitResistor(RunState& run, RecalcReceiver& receiver) {
    const long double db = tapDb(run);
    std::vector<ChainRow>& rows = run.result.rows;
    // Copied whole before its last value goes in: the rest was stored long enough ago for the
    // copy's wide loads to read it at once, which they cannot while an x87 store of it is still
    // in flight.
    rows.push_back(run.row);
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
    const auto x = static_cast<double>(row.step);
    receiver.appendPoint(ChartSeries::Desired, x, chartCoordinate(row.desiredOhm));
    receiver.appendPoint(ChartSeries::Standard, x, chartCoordinate(row.standardOhm));
    receiver.appendPoint(ChartSeries::Error, x, chartCoordinate(row.errorPercent));
}

// The tap of one pass: -(ln 10 x A / 20) for the exponent, and the target -A.
struct Tap {
    long double exponent;
    long double targetDb;
};

Tap uniformTap(const UniformLaw& law, std::string_view mark, int step, FloatTextMemo& stepDbText) {
    const long double stepDb = stepDbText.parseIgnoringInexact(law.dbText, mark);
    const auto index = static_cast<long double>(law.steps - step);
    // 0 - A rather than -A: the input end's target reads 0, not -0.
    return {-(kLn10 * index * stepDb / 20.0L), 0.0L - index * stepDb};
}

Tap listedTap(const TapLaw& law, int step) {
    const long double attenuation =
        law.tapDb[law.tapDb.size() - 1 - static_cast<std::size_t>(step)];
    return {-(kLn10 * attenuation / 20.0L), 0.0L - attenuation};
}

// One pass: its resistor, then its guarded output.
void runPass(RunState& run, const Tap& tap, int step, RecalcReceiver& receiver) {
    run.row.step = step;
    run.row.targetDb = tap.targetDb;
    computeResistor(run, tap.exponent);
    const std::size_t rowsBefore = run.result.rows.size();
    try {
        emitResistor(run, receiver);
    } catch (...) {
        // A failed output of one resistor is dropped without a word.
        clearFloatFaults();
        if (run.result.rows.size() == rowsBefore) {
            run.rowlessStandardOhm.push_back(run.row.standardOhm);
        }
    }
}

// Every standard value in pass order, from the rows kept and the values of the passes without
// one: gathered once, rather than stored once more in every pass.
void gatherStandardValues(RunState& run, std::int64_t passes) {
    const std::vector<ChainRow>& rows = run.result.rows;
    std::vector<long double>& standardOhm = run.result.standardOhm;
    standardOhm.reserve(static_cast<std::size_t>(passes));
    std::size_t kept = 0;
    std::size_t rowless = 0;
    for (std::int64_t pass = 0; pass < passes; ++pass) {
        if (kept < rows.size() && rows[kept].step == pass) {
            standardOhm.push_back(rows[kept++].standardOhm);
        } else {
            standardOhm.push_back(run.rowlessStandardOhm[rowless++]);
        }
    }
}

// Every pass from the ground end, in one loop for both laws: the pass is written once.
void runPasses(RunState& run, const RecalcInputs& inputs, RecalcReceiver& receiver) {
    const auto* uniform = std::get_if<UniformLaw>(&inputs.law);
    const auto* taps = std::get_if<TapLaw>(&inputs.law);
    const std::int64_t count =
        uniform ? std::int64_t{uniform->steps} + 1 : static_cast<int>(taps->tapDb.size());
    for (std::int64_t pass = 0; pass < count; ++pass) {
        const auto step = static_cast<int>(pass);
        const Tap tap = uniform ? uniformTap(*uniform, inputs.decimalMark, step, run.stepDbText)
                                : listedTap(*taps, step);
        runPass(run, tap, step, receiver);
    }
    gatherStandardValues(run, std::max<std::int64_t>(count, 0));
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
    run.result.rows.reserve(count);
    runPasses(run, inputs, receiver);
    appendSummary(run, receiver);
    return std::move(run.result);
}

} // namespace stepatt
