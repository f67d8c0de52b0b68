// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's one table of limits.
#include "calc/design/design_check.h"
#include "calc/design/design_limits.h"

#include <gtest/gtest.h>

namespace stepatt::design {
namespace {

TEST(DesignLimits, TolerancePresetsAreWithinTheRange) {
    for (const long double percent : kTolerancePresetsPercent) {
        EXPECT_FALSE(checkNumber("t", percent, kDesignLimits.tolerancePercent)) << percent;
    }
}

} // namespace
} // namespace stepatt::design
