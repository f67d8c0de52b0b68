// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/float_environment.h"

namespace stepatt {

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// 64-bit significand, round to nearest, every exception masked.
constexpr std::uint16_t kX87Control = 0x037F;
// Round to nearest, every exception masked, no flush-to-zero or denormals-are-zero, no flag.
constexpr std::uint32_t kSseControl = 0x1F80;
constexpr std::uint16_t kX87Flags = 0x007F; // the six exception flags and the stack fault

std::uint16_t x87Status() noexcept {
    std::uint16_t status = 0;
    __asm__ __volatile__("fnstsw %0" : "=am"(status));
    return status;
}

std::uint16_t x87Control() noexcept {
    std::uint16_t control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    return control;
}

void setX87Control(std::uint16_t control) noexcept {
    __asm__ __volatile__("fldcw %0" : : "m"(control));
}

std::uint32_t sseControl() noexcept {
    std::uint32_t control = 0;
    __asm__ __volatile__("stmxcsr %0" : "=m"(control));
    return control;
}

void setSseControl(std::uint32_t control) noexcept {
    __asm__ __volatile__("ldmxcsr %0" : : "m"(control));
}

void clearX87Flags() noexcept {
    __asm__ __volatile__("fnclex");
}
#endif

void setOurEnvironment() noexcept {
#if defined(__x86_64__) && defined(__GNUC__)
    clearX87Flags();
    setX87Control(kX87Control);
    setSseControl(kSseControl);
#else
    std::fesetenv(FE_DFL_ENV);
#endif
}

} // namespace

void setProgramFloatEnvironment() noexcept {
    setOurEnvironment();
}

FloatEnvironmentScope::FloatEnvironmentScope() noexcept {
#if defined(__x86_64__) && defined(__GNUC__)
    m_wholeEnvironment = (x87Status() & kX87Flags) != 0;
    if (m_wholeEnvironment) {
        std::fegetenv(&m_caller);
    } else {
        m_x87Control = x87Control();
        m_sseControl = sseControl();
    }
#else
    std::fegetenv(&m_caller);
#endif
    setOurEnvironment();
}

FloatEnvironmentScope::~FloatEnvironmentScope() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (m_wholeEnvironment) {
        std::fesetenv(&m_caller);
        return;
    }
    // The caller had no x87 flag: ours go, its control words and SSE flags come back.
    clearX87Flags();
    setX87Control(m_x87Control);
    setSseControl(m_sseControl);
#else
    std::fesetenv(&m_caller);
#endif
}

} // namespace stepatt
