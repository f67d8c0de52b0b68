// SPDX-License-Identifier: GPL-3.0-or-later
// The recalculation core on any Total (the whole 32-bit range), any Steps the spin edit can
// hold (see stepsFrom), any dB text, either series, each decimal mark, and a receiver that may
// fail at any append: the effects come in their order with every line of its shape, only the
// calculation's own failures leave it, and the floating-point state is clean afterwards.
#include "fuzz_input.h"
#include "tests/fuzz/checks/float_state.h"
#include "tests/fuzz/checks/run_check.h"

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

std::string describe(const RecalcInputs& in, long failAt) {
    return "Total " + std::to_string(in.total) + ", Steps " + std::to_string(in.steps) +
           ", dB text " + printable(in.dbText) + (in.series == Series::E96 ? ", E96" : ", E24") +
           ", mark " + printable(in.decimalMark) +
           (failAt >= 0 ? ", receiver failing at append " + std::to_string(failAt) : "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    RecalcInputs in;
    in.total = static_cast<std::int32_t>(input.u32());
    in.steps = stepsFrom(input.u32());
    std::uint8_t flags = input.byte();
    in.series = (flags & 1) ? Series::E96 : Series::E24;
    in.decimalMark = fuzz::decimalMarkFor(flags >> 1);
    std::uint32_t failByte = input.byte() | (input.byte() << 8);
    long appends = (in.steps >= 0 ? 4L * (in.steps + 1) : 0) + 3;
    long failAt = (flags & 0x08) ? long(failByte % appends) : -1;
    in.dbText = input.rest();

    checks::clearFloatFlags();
    checks::FloatState before = checks::captureFloatState();
    checks::RecordedRun run = checks::runRecorded(in, failAt);
    if (std::string problem = checks::floatStateProblem(before); !problem.empty())
        fail(problem + "after the run of " + describe(in, failAt));
    if (std::string problem = checks::runProblem(in, run); !problem.empty())
        fail(problem + " in the run of " + describe(in, failAt));
    checks::clearFloatFlags();
    return 0;
}
