// SPDX-License-Identifier: GPL-3.0-or-later
// A library loaded into the process may change the floating-point environment under the
// calculation: every run sets its own and gives the caller's back.
#include "calc/float_environment.h"
#include "calc/float_faults.h"
#include "calc/recalculation.h"
#include "tests/support/checks/recording_receiver.h"

#include <cfenv>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt {
namespace {

std::uint16_t x87Control() {
    std::uint16_t control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    return control;
}

void setX87Control(std::uint16_t control) {
    __asm__ __volatile__("fldcw %0" : : "m"(control));
}

constexpr std::uint16_t kPrecisionMask = 0x0300;
constexpr std::uint16_t kDoublePrecision = 0x0200; // a 53-bit significand

// The environment a foreign library might leave, set for the test's length.
class ForeignEnvironment {
public:
    ForeignEnvironment() { std::fegetenv(&m_saved); }
    ~ForeignEnvironment() { std::fesetenv(&m_saved); }
    ForeignEnvironment(const ForeignEnvironment&) = delete;
    ForeignEnvironment& operator=(const ForeignEnvironment&) = delete;

private:
    std::fenv_t m_saved;
};

std::vector<std::string> linesOf(const RecalcInputs& inputs) {
    checks::RecordingReceiver r;
    recalculate(inputs, r);
    return r.lines;
}

// Inputs whose report a 53-bit significand would change in some digit.
std::vector<RecalcInputs> sensitiveRuns() {
    return {recalcInputs({4973, 139, "1.25"}),
            recalcInputs({4797, 432, "2.49", &kE96Series}),
            recalcInputs({3730, 721, "2.43"}),
            recalcInputs({1252, 445, "9.99", &kE96Series}),
            recalcInputs({787, 832, "0.13", &kE96Series}),
            recalcInputs({1515, 89, "7.5"})};
}

TEST(FloatEnvironment, A53BitSignificandChangesNoDigitAndIsGivenBack) {
    std::vector<std::vector<std::string>> expected;
    for (const RecalcInputs& inputs : sensitiveRuns()) {
        expected.push_back(linesOf(inputs));
    }
    const ForeignEnvironment foreign;
    const std::uint16_t caller = (x87Control() & ~kPrecisionMask) | kDoublePrecision;
    setX87Control(caller);
    const std::vector<RecalcInputs> runs = sensitiveRuns();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(linesOf(runs[i]), expected[i]) << i;
        EXPECT_EQ(x87Control(), caller);
    }
}

TEST(FloatEnvironment, RoundingTowardZeroStillTurnsAnOverflowIntoAFault) {
    const ForeignEnvironment foreign;
    ASSERT_EQ(std::fesetround(FE_TOWARDZERO), 0);
    checks::RecordingReceiver r;
    EXPECT_THROW(recalculate(recalcInputs({100, 5, "-1e30"}), r), EOverflow);
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    EXPECT_EQ(linesOf(recalcInputs({})).back(), "Fact Total:   99591.00");
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
}

TEST(FloatEnvironment, TheCallersFlagsAndTrapsComeBack) {
    const ForeignEnvironment foreign;
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW);
    // The first run's faults (a zero tap ratio drops its outputs) raise flags inside only.
    linesOf(recalcInputs({100, 5, "1e4000"}));
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT | FE_UNDERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
    // Unmasked traps would turn the run's own faults into signals: it masks them.
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    EXPECT_EQ(linesOf(recalcInputs({100, 5, "1e4000"})).size(), 4u);
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    fedisableexcept(FE_ALL_EXCEPT);
}

TEST(FloatEnvironment, TheProgramsEnvironmentIsTheDefaultOne) {
    const ForeignEnvironment foreign;
    setX87Control(0x0F7F); // 24-bit significand (0x0000) rounding toward zero (0x0C00)
    std::fesetround(FE_UPWARD);
    setProgramFloatEnvironment();
    EXPECT_EQ(x87Control(), 0x037F);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

} // namespace
} // namespace stepatt
