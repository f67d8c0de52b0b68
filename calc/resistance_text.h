// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace stepatt {

// Reads a resistance as builders write it: a plain number of ohms ("470", "0.47", "1e3"), or
// with k (or K) or M as multiplier ("2.2k", "47k", "1M") or in the place of the decimal point
// ("4k7", "1M5"). Always "." as decimal point. The value is the extended value nearest to the
// decimal one. Throws InputError saying what is wrong; a value of 0 or below is taken, the
// caller decides what it accepts.
long double parseResistance(std::string_view text);

} // namespace stepatt
