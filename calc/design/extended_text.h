// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stepatt::design {

// The shortest decimal text that reads back as exactly `value`, always with "." as the mark:
// plain digits for the magnitudes a design holds ("100.1", "0.001", "1000000000"), an exponent
// far outside them ("1e-09"). "-0" keeps the sign of zero; infinities and NaN read "inf",
// "-inf" and "nan".
std::string shortestText(long double value);
// A value as a field shows it: the shortest text that reads back as `value`, in `mark`.
std::string decimalText(long double value, std::string_view mark);

// The extended value nearest to a number in JSON's syntax ("-12.5e3"), read exactly from its
// digits whatever the C locale; a tiny one may round to a subnormal value or to zero. Nothing
// for any other text, nor for a number too large for extended.
std::optional<long double> parseJsonNumber(std::string_view text);

} // namespace stepatt::design
