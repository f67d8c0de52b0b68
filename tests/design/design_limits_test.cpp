// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's one table of limits: ranges with their ends in or out, the source's rule, the
// ranges in words.
#include "calc/design/design_check.h"
#include "calc/design/design_limits.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace stepatt::design {
namespace {

// NaN compares false with every number, so it is refused only where the check asks for the value
// to lie inside its limits.
constexpr long double kNan = std::numeric_limits<long double>::quiet_NaN();

// checkNumber gives back something only when it refuses the number, so false here means the preset
// is accepted.
TEST(DesignLimits, TolerancePresetsAreWithinTheRange) {
    for (const long double percent : kTolerancePresetsPercent) {
        EXPECT_FALSE(checkNumber("t", percent, kDesignLimits.tolerancePercent)) << percent;
    }
}

// nextafter gives the neighbouring long double, so a limit compared as a double or with a margin
// would fail here. The least denormal shows that "above 0" leaves out 0 alone.
TEST(DesignLimits, ARangeHoldsItsEndsUnlessExclusive) {
    const NumberRange total = kDesignLimits.totalKohm; // 0.001 to 10000
    EXPECT_TRUE(inRange(0.001L, total));
    EXPECT_TRUE(inRange(10000.0L, total));
    EXPECT_FALSE(inRange(std::nextafter(0.001L, 0.0L), total));
    EXPECT_FALSE(inRange(std::nextafter(10000.0L, 1e9L), total));
    EXPECT_FALSE(inRange(kNan, total));
    const NumberRange tolerance = kDesignLimits.tolerancePercent; // above 0 and below 50
    EXPECT_FALSE(inRange(0.0L, tolerance));
    EXPECT_TRUE(inRange(std::numeric_limits<long double>::denorm_min(), tolerance));
    EXPECT_FALSE(inRange(50.0L, tolerance));
    EXPECT_TRUE(inRange(std::nextafter(50.0L, 0.0L), tolerance));
    const CountRange positions = kDesignLimits.positions; // 2 to 1000
    EXPECT_FALSE(inRange(std::int64_t{1}, positions));
    EXPECT_TRUE(inRange(std::int64_t{2}, positions));
    EXPECT_TRUE(inRange(std::int64_t{1000}, positions));
    EXPECT_FALSE(inRange(std::int64_t{1001}, positions));
}

// 0 is allowed on its own, apart from the range of 1e-6 to 1e6 Ω; the values between 0 and 1e-6
// are refused, so a single range cannot state this rule.
TEST(DesignLimits, ASourceIsIdealOrFromTheLeastRealOneToTheHighest) {
    EXPECT_TRUE(sourceAllowed(0));
    EXPECT_FALSE(sourceAllowed(std::nextafter(1e-6L, 0.0L)));
    EXPECT_TRUE(sourceAllowed(1e-6L));
    EXPECT_TRUE(sourceAllowed(600));
    EXPECT_TRUE(sourceAllowed(1e6L));
    EXPECT_FALSE(sourceAllowed(std::nextafter(1e6L, 1e7L)));
    EXPECT_FALSE(sourceAllowed(-600));
    EXPECT_FALSE(sourceAllowed(kNan));
}

// The words follow the ends: "from … to" where they belong to the range, "above … and below" where
// they do not. Large limits are written out in digits, without an exponent.
TEST(DesignLimits, RangesInWords) {
    EXPECT_EQ(rangeText(kDesignLimits.totalKohm), "from 0.001 to 10000");
    EXPECT_EQ(rangeText(kDesignLimits.tolerancePercent), "above 0 and below 50");
    EXPECT_EQ(rangeText(kDesignLimits.loadOhm), "from 1 to 1000000000");
    EXPECT_EQ(rangeText(kDesignLimits.positions), "from 2 to 1000");
    EXPECT_EQ(rangeText(kDesignLimits.trials), "from 100 to 10000000");
}

} // namespace
} // namespace stepatt::design
