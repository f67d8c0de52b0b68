// SPDX-License-Identifier: GPL-3.0-or-later
// The recalculation core on any Total (the whole 32-bit range), any Steps the spin edit can
// hold (see stepsFrom), any dB text, any series, each decimal mark, with or without a load,
// with equal steps or a tap list, and a receiver that may fail at any append: every row, line,
// point and value is the plain reference core's, value for value; the effects come in their
// order with every line of its shape, only the calculation's own failures leave it, and the
// floating-point state is clean afterwards.
//
// Layout: Total (int32), Steps (int32), flags, the append to fail at (uint16), then when flag
// 0x40 is set a byte choosing the series (byte % 7) and the mark (byte / 7 % 6), when flag 0x10
// is set the load (uint32, see loadFrom), and the rest: the dB text, or with flag 0x20 a tap
// list. Flags: 0x01 E96, 0x06 the mark (of the first four), 0x08 a failing receiver.
#include "calc/chain_physics.h"
#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/series_table.h"
#include "fuzz_input.h"
#include "tests/support/checks/float_state.h"
#include "tests/support/checks/reference_core.h"
#include "tests/support/checks/run_check.h"

#include <cmath>
#include <cstring>

using namespace stepatt;
using stepatt::fuzz::fail;
using stepatt::fuzz::printable;

namespace {

// A non-negative Steps is brought into 0..999: a run makes Steps + 1 passes, so the full
// positive range would spend the fuzzer's time on a few endless runs. 999 is the most the
// spin edit can hold (three characters). Negative values run no pass at all, so they are
// taken from the whole range.
std::int32_t stepsFrom(std::uint32_t raw) {
    auto steps = static_cast<std::int32_t>(raw);
    return steps >= 0 ? steps % 1000 : steps;
}

// 1 to 2^24 times a power of ten from 10^-3 to 10^4: loads from a milliohm to 10^11 ohms.
long double loadFrom(std::uint32_t raw) {
    const auto significand = static_cast<long double>((raw & 0xFFFFFF) + 1);
    return significand * std::pow(10.0L, static_cast<long double>(int(raw >> 24) % 8 - 3));
}

// The same value, bit for bit (a negative zero is not a zero, NaN matches NaN).
bool same(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0 || (std::isnan(a) && std::isnan(b));
}

bool sameRows(const std::vector<ChainRow>& a, const std::vector<ChainRow>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].step != b[i].step || !same(a[i].desiredOhm, b[i].desiredOhm) ||
            !same(a[i].standardOhm, b[i].standardOhm) ||
            !same(a[i].errorPercent, b[i].errorPercent) || !same(a[i].targetDb, b[i].targetDb) ||
            !same(a[i].tapDb, b[i].tapDb)) {
            return false;
        }
    }
    return true;
}

bool sameValues(const std::vector<long double>& a, const std::vector<long double>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

struct Case {
    RecalcInputs inputs;
    std::vector<long double> taps;
    std::string lawText;
    long failAt = -1;

    std::string describe() const {
        std::string text = "Total " + std::to_string(static_cast<long long>(inputs.totalOhm)) +
                           " ohms, " + std::string(inputs.series->name) + ", mark " +
                           printable(inputs.decimalMark);
        if (const auto* uniform = std::get_if<UniformLaw>(&inputs.law)) {
            text += ", Steps " + std::to_string(uniform->steps) + ", dB text " +
                    printable(uniform->dbText);
        } else {
            text += ", taps " + printable(lawText);
        }
        if (inputs.loadOhm) {
            text += ", load " + std::to_string(static_cast<double>(*inputs.loadOhm));
        }
        if (failAt >= 0) {
            text += ", receiver failing at append " + std::to_string(failAt);
        }
        return text;
    }
};

// What the reference gives for the run: its effects in full, or the failure it ends with.
struct Expected {
    reference::Report report;
    std::optional<std::string> failure; // the exception's message
};

Expected referenceRun(const RecalcInputs& inputs) {
    Expected expected;
    try {
        reference::recalculate(inputs, &expected.report);
    } catch (const std::exception& e) {
        expected.failure = e.what();
    }
    return expected;
}

std::vector<ChainRow> rowsOf(const std::vector<checks::Effect>& effects) {
    std::vector<ChainRow> rows;
    for (const checks::Effect& e : effects) {
        if (e.kind == checks::Effect::Kind::Row) {
            rows.push_back(e.row);
        }
    }
    return rows;
}

std::vector<reference::Point> pointsOf(const std::vector<checks::Effect>& effects) {
    std::vector<reference::Point> points;
    for (const checks::Effect& e : effects) {
        if (e.kind == checks::Effect::Kind::Point) {
            points.push_back({e.series, e.x, e.y});
        }
    }
    return points;
}

// Without a failing receiver the run delivers exactly what the reference does.
std::string differenceFromReference(const checks::RecordedRun& run, const Expected& expected) {
    const bool completed = run.end == checks::RecordedRun::End::Completed;
    if (completed != !expected.failure) {
        return completed ? "the run completed where the reference failed with " +
                               printable(*expected.failure)
                         : "the run failed with " + printable(run.message) +
                               " where the reference completed";
    }
    if (expected.failure && run.message != *expected.failure) {
        return "the run failed with " + printable(run.message) + " instead of " +
               printable(*expected.failure);
    }
    const reference::Report& report = expected.report;
    std::vector<std::string> lines = checks::reportLines(run.effects);
    if (lines != report.lines) {
        return "report lines differ from the reference";
    }
    if (!sameRows(rowsOf(run.effects), report.rows)) {
        return "rows differ from the reference";
    }
    if (pointsOf(run.effects) != report.points) {
        return "chart points differ from the reference";
    }
    if (!completed) {
        return {};
    }
    const RunResult& result = *run.result;
    if (!sameRows(result.rows, report.rows)) {
        return "the result's rows differ from the reference";
    }
    if (!sameValues(result.standardOhm, report.standardOhm)) {
        return "the standard values differ from the reference";
    }
    if (!same(result.factTotal, report.factTotal) || !same(result.maxError, report.maxError)) {
        return "FactTotal or MaxError differs from the reference";
    }
    return {};
}

std::string physicsDifference(const RunResult& result, std::optional<long double> load) {
    const std::vector<Level> fast = tapPhysics(result.standardOhm, load);
    const std::vector<Level> slow = reference::tapPhysics(result.standardOhm, load);
    if (fast.size() != slow.size()) {
        return "physics for " + std::to_string(fast.size()) + " taps";
    }
    for (std::size_t i = 0; i < fast.size(); ++i) {
        if (!same(fast[i].actualDb, slow[i].actualDb) ||
            !same(fast[i].outputOhm, slow[i].outputOhm) ||
            !same(fast[i].inputOhm, slow[i].inputOhm)) {
            return "the physics of tap " + std::to_string(i) + " differ from the reference";
        }
    }
    return {};
}

// Reads the case; false when its inputs are ones the core refuses (checked here too).
bool readCase(fuzz::FuzzInput& input, Case& c) {
    const auto total = static_cast<std::int32_t>(input.u32());
    const std::int32_t steps = stepsFrom(input.u32());
    const std::uint8_t flags = input.byte();
    const std::uint32_t failByte = input.byte() | (input.byte() << 8);
    c.inputs.totalOhm = totalOhmsOfKiloOhms(total);
    c.inputs.series = (flags & 0x01) ? &kE96Series : &kE24Series;
    c.inputs.decimalMark = fuzz::decimalMarkFor((flags >> 1) & 3);
    if (flags & 0x40) {
        const std::uint8_t choice = input.byte();
        c.inputs.series = kStandardSeries[choice % kStandardSeries.size()];
        c.inputs.decimalMark = fuzz::decimalMarkFor(choice / 7);
    }
    if (flags & 0x10) {
        c.inputs.loadOhm = loadFrom(input.u32());
    }
    if (flags & 0x20) {
        c.lawText = std::string(input.rest());
        TapListReading read = readTapList(c.lawText);
        if (read.problem || !tapListProblem(read.tapDb).empty()) {
            return false; // the tap list's own errors have a table test of their own
        }
        c.taps = std::move(read.tapDb);
        if (c.taps.size() > 1000) {
            return false;
        }
        c.inputs.law = TapLaw{c.taps};
    } else {
        c.inputs.law = UniformLaw{steps, input.rest()};
    }
    const long resistors = (flags & 0x20) ? static_cast<long>(c.taps.size())
                           : steps >= 0   ? steps + 1L
                                          : 0L;
    const long appends = 5 * resistors + 3;
    c.failAt = (flags & 0x08) ? long(failByte % appends) : -1;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    Case c;
    if (!readCase(input, c)) {
        return 0;
    }
    const bool refused = c.inputs.loadOhm && !(c.inputs.totalOhm > 0);

    checks::clearFloatFlags();
    checks::FloatState before = checks::captureFloatState();
    checks::RecordedRun run = checks::runRecorded(c.inputs, c.failAt);
    if (std::string problem = checks::floatStateProblem(before); !problem.empty()) {
        fail(problem + "after the run of " + c.describe());
    }
    if (refused) {
        if (run.end != checks::RecordedRun::End::Other || !run.effects.empty()) {
            fail("a load without a positive total was not refused before any effect in the run "
                 "of " +
                 c.describe());
        }
        return 0;
    }
    if (std::string problem = checks::runProblem(c.inputs, run); !problem.empty()) {
        fail(problem + " in the run of " + c.describe());
    }
    if (c.failAt < 0) {
        const Expected expected = referenceRun(c.inputs);
        if (std::string problem = differenceFromReference(run, expected); !problem.empty()) {
            fail(problem + " in the run of " + c.describe());
        }
    }
    if (run.result) {
        if (std::string problem = physicsDifference(*run.result, c.inputs.loadOhm);
            !problem.empty()) {
            fail(problem + " in the run of " + c.describe());
        }
        if (std::string problem = checks::floatStateProblem(before); !problem.empty()) {
            fail(problem + "after the physics of " + c.describe());
        }
    }
    checks::clearFloatFlags();
    return 0;
}
