#pragma once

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

// Message with a full stop appended when its last character sorts after '.'.
std::string withFullStop(const std::string& message);

} // namespace stepatt
