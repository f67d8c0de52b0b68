// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace stepatt::checks {

// The parts of the floating-point unit that a calculation must leave as it found them.
struct FloatState {
    std::uint16_t x87Control = 0;
    std::uint32_t sseControl = 0; // MXCSR without its flag bits
    int x87StackTop = 0;
};

FloatState captureFloatState() noexcept;

// Clears every exception flag (x87 and SSE) and the x87 stack-fault bit.
void clearFloatFlags() noexcept;

// Empty when `after` matches `before` and no invalid, divide-by-zero, overflow or x87
// stack-fault flag is raised now; else what is wrong.
std::string floatStateProblem(const FloatState& before);

} // namespace stepatt::checks
