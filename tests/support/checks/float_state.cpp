// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/checks/float_state.h"

#include <cfenv>

namespace stepatt::checks {
namespace {

// Reads the x87 and SSE control and status registers so that a test can snapshot them before a
// calculation and name what differs after it. Control settings and stack depth are compared with
// the snapshot, while exception flags are judged as they stand, so clearFloatFlags has to run
// before the calculation under test.
constexpr std::uint32_t kSseFlagBits = 0x3f;
constexpr std::uint16_t kX87StackFault = 0x40;

std::uint16_t x87StatusWord() noexcept {
    std::uint16_t status = 0;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    return status;
}

} // namespace

FloatState captureFloatState() noexcept {
    FloatState state;
    __asm__ volatile("fnstcw %0" : "=m"(state.x87Control));
    std::uint32_t mxcsr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    state.sseControl = mxcsr & ~kSseFlagBits;
    // The stack top sits in bits 11 to 13 of the status word: 0x3800 gives 7.
    state.x87StackTop = (x87StatusWord() >> 11) & 7;
    return state;
}

void clearFloatFlags() noexcept {
    // fnclex leaves MXCSR alone, so the SSE flags need the library call that follows.
    __asm__ volatile("fnclex");
    std::feclearexcept(FE_ALL_EXCEPT);
}

std::string floatStateProblem(const FloatState& before) {
    std::string problem;
    int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (raised & FE_INVALID) {
        problem += "invalid-operation flag left raised; ";
    }
    if (raised & FE_DIVBYZERO) {
        problem += "divide-by-zero flag left raised; ";
    }
    if (raised & FE_OVERFLOW) {
        problem += "overflow flag left raised; ";
    }
    if (x87StatusWord() & kX87StackFault) {
        problem += "x87 stack-fault bit left set; ";
    }
    FloatState after = captureFloatState();
    if (after.x87Control != before.x87Control) {
        problem += "x87 control word changed; ";
    }
    if (after.sseControl != before.sseControl) {
        problem += "MXCSR control bits changed; ";
    }
    if (after.x87StackTop != before.x87StackTop) {
        problem += "x87 register stack unbalanced; ";
    }
    return problem;
}

} // namespace stepatt::checks
