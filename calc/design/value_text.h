// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace stepatt::design {

// A resistance as it is written on a parts list: `significantDigits` significant digits
// (rounded half away from zero on the value's decimal form, trailing zeros dropped), scaled to
// Ω, kΩ, MΩ or GΩ so that at most three digits stand before the mark: "4.7 kΩ", "51.1 Ω",
// "1 MΩ", "0.12 Ω". Infinities and NaN read "INF Ω", "-INF Ω" and "NAN Ω".
std::string resistanceText(long double ohms, int significantDigits, std::string_view mark);

// The standard value as a builder buys it: three significant digits, which every value of
// every series keeps.
std::string builderText(long double ohms, std::string_view mark);

// The same three digits as a plain number of ohms, for a file a program reads: "4700", "51.1",
// "0.12", "-1380".
std::string builderOhmsText(long double ohms);

} // namespace stepatt::design
