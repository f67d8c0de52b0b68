// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cfenv>
#include <stdexcept>
#include <string>

namespace stepatt {

// Base of every failure the calculation reports; what() is the user-visible message.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp();
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide();
};

class EOverflow : public EMathError {
public:
    EOverflow();
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Floating-point faults are detected from the status flags, never through hardware traps.
// Clears the invalid, divide-by-zero and overflow flags (and the x87 stack-fault state).
void clearFloatFaults() noexcept;

// Throws EInvalidOp, EZeroDivide or EOverflow when the matching flag is raised since the last
// clear (invalid first), clearing all flags before it throws so no trace is left behind.
void raiseFloatFaults();

// The flags that inline extended arithmetic raises (no library call in between), read without
// a library call: on x86 all long double operations run on the x87 unit, so its status word
// alone holds them.
inline int extendedFlags() noexcept {
#if defined(__x86_64__) && defined(__GNUC__)
    unsigned short x87Status = 0;
    __asm__ __volatile__("fnstsw %0" : "=am"(x87Status));
    return static_cast<int>(x87Status & FE_ALL_EXCEPT);
#else
    return std::fetestexcept(FE_ALL_EXCEPT);
#endif
}

// True when no floating-point fault traps, so that faults only raise flags.
inline bool floatTrapsMasked() noexcept {
#if defined(__x86_64__) && defined(__GNUC__)
    unsigned short x87Control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(x87Control));
    return (x87Control & FE_ALL_EXCEPT) == FE_ALL_EXCEPT;
#else
    return fegetexcept() == 0;
#endif
}

// Makes `value` complete before the next flag read, and keeps later uses of it after that read.
template <typename T> inline void pinValue(T& value) noexcept {
#if defined(__GNUC__)
    __asm__ __volatile__("" : "+m"(value));
#else
    (void)value;
#endif
}

// Message with a full stop appended when its last character sorts after '.'.
std::string withFullStop(const std::string& message);

} // namespace stepatt
