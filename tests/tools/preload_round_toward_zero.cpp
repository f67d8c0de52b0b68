// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a program before its own code, as a foreign library may be: leaves rounding
// toward zero, under which an overflow gives the largest finite value instead of infinity.
#include <cfenv>

namespace {

[[gnu::constructor]] void setRoundTowardZero() {
    std::fesetround(FE_TOWARDZERO);
}

} // namespace
