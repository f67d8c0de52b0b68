// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/float_faults.h"

#include <cfenv>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace stepatt {
namespace {

// The flags that count as faults here. Underflow and inexact are left out, as ordinary arithmetic
// raises them.
constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// volatile keeps the compiler from folding the faulting operation away.
volatile long double zero = 0.0L;
// The largest finite value, so doubling it must overflow.
volatile long double huge = std::numeric_limits<long double>::max();
// Storing into a volatile keeps an otherwise unused result, and with it the operation.
volatile long double sink = 0.0L;

// Flags left from earlier work are cleared first, so the exception comes from the operation alone.
// An exception of a type other than Fault passes the catch and fails the test.
template <typename Fault>
void expectFault(const std::function<void()>& operation, const char* message) {
    clearFloatFaults();
    operation();
    try {
        raiseFloatFaults();
        FAIL() << "no fault raised for " << message;
    } catch (const Fault& e) {
        EXPECT_STREQ(e.what(), message);
    }
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST(FloatFaults, FlagsBecomeTheirExceptionsAndAreCleared) {
    expectFault<EInvalidOp>([] { sink = zero / zero; }, "Invalid floating point operation");
    expectFault<EZeroDivide>([] { sink = 1.0L / zero; }, "Floating point division by zero");
    expectFault<EOverflow>([] { sink = huge * 2.0L; }, "Floating point overflow");
}

TEST(FloatFaults, UnderflowAndInexactAreNoFaults) {
    clearFloatFaults();
    // A third of the smallest normal number is subnormal and not exact, so it raises both
    // underflow and inexact.
    volatile long double tiny = std::numeric_limits<long double>::min();
    sink = tiny / 3.0L;
    EXPECT_NO_THROW(raiseFloatFaults());
}

TEST(FloatFaults, MathErrorsShareABase) {
    EXPECT_THROW(throw EOverflow(), EMathError);
    EXPECT_THROW(throw EConvertError("x"), Exception);
}

// The last character decides: a stop is added if its code is above that of '.', 0x2E. '0' is 0x30
// and gets one; '-' is 0x2D and the quote 0x27, so they get none.
TEST(WithFullStop, AppendsAfterCharactersAboveTheFullStop) {
    EXPECT_EQ(withFullStop("Floating point overflow"), "Floating point overflow.");
    EXPECT_EQ(withFullStop("'x' is not a valid floating point value"),
              "'x' is not a valid floating point value.");
    EXPECT_EQ(withFullStop("ends with a stop."), "ends with a stop.");
    EXPECT_EQ(withFullStop("ends with a dash -"), "ends with a dash -");
    EXPECT_EQ(withFullStop("value 0"), "value 0.");
    EXPECT_EQ(withFullStop("quoted '"), "quoted '");
    EXPECT_EQ(withFullStop(""), "");
    // The last byte, 0xA9, is negative as a signed char, so it must be compared as unsigned to
    // count as above the stop.
    EXPECT_EQ(withFullStop("caf\xC3\xA9"), "caf\xC3\xA9.");
}

} // namespace
} // namespace stepatt
