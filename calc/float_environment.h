// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cfenv>
#include <cstdint>

namespace stepatt {

// The floating-point environment the calculation is written for: the x87 unit with a 64-bit
// significand and rounding to nearest, SSE rounding to nearest without flush-to-zero or
// denormals-are-zero, every exception masked (faults are told from the flags and the values,
// never trapped) and no flag raised. A library loaded into the process may have changed any of
// it; programs set it first thing in main.
void setProgramFloatEnvironment() noexcept;

// Sets that environment for as long as it lives and then gives the caller's back, flags
// included, also when an exception leaves the scope.
class FloatEnvironmentScope {
public:
    FloatEnvironmentScope() noexcept;
    ~FloatEnvironmentScope();
    FloatEnvironmentScope(const FloatEnvironmentScope&) = delete;
    FloatEnvironmentScope& operator=(const FloatEnvironmentScope&) = delete;

private:
#if defined(__x86_64__) && defined(__GNUC__)
    // The control words alone, while the caller has no x87 flag raised (the usual case);
    // otherwise the whole environment.
    std::uint16_t m_x87Control = 0;
    std::uint32_t m_sseControl = 0;
    bool m_wholeEnvironment = false;
#endif
    std::fenv_t m_caller{};
};

} // namespace stepatt
