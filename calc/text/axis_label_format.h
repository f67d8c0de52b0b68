// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace stepatt {

// Renders an axis label value with a picture format such as "0.###", "#0.##%", "#,##0" or
// "#,##0.###":
//   "0"  a digit that is always printed,
//   "#"  a digit printed only when significant,
//   "."  the place of `decimalMark`; the placeholders after it give the number of decimals the
//        value is rounded to (half away from zero), trailing zeros beyond the last "0" dropped,
//        the mark with them when no decimal remains,
//   ","  anywhere: group the integer digits in threes with `thousandsSeparator`,
// and any other character is copied where it stands. A value that rounds to zero has no sign.
std::string formatAxisLabel(std::string_view format, double value,
                            std::string_view thousandsSeparator, std::string_view decimalMark);

} // namespace stepatt
