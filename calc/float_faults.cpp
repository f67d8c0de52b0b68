// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/float_faults.h"

#include <cfenv>

namespace stepatt {

namespace {
// Turns raised floating-point status flags into typed exceptions: clear the flags, calculate, then
// call raiseFloatFaults. Underflow and inexact results are not in this mask, so they never throw.
constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
} // namespace

EInvalidOp::EInvalidOp() : EMathError("Invalid floating point operation") {}

EZeroDivide::EZeroDivide() : EMathError("Floating point division by zero") {}

EOverflow::EOverflow() : EMathError("Floating point overflow") {}

void clearFloatFaults() noexcept {
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
    // feclearexcept leaves the x87 stack-fault bit; fnclex clears it with the other flags.
    __asm__ __volatile__("fnclex");
#endif
}

void raiseFloatFaults() {
    const int raised = std::fetestexcept(kFaultFlags);
    if (raised == 0) {
        return;
    }
    // The flags were copied to `raised` first, since this wipes them.
    clearFloatFaults();
    if (raised & FE_INVALID) {
        throw EInvalidOp();
    }
    if (raised & FE_DIVBYZERO) {
        throw EZeroDivide();
    }
    // Only overflow is left of the three masked flags.
    throw EOverflow();
}

std::string withFullStop(const std::string& message) {
    // Unsigned, so that a UTF-8 byte above 127 sorts after '.' too; a closing parenthesis sorts
    // before it and gets no stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + '.';
    }
    return message;
}

} // namespace stepatt
