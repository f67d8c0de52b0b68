// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace stepatt {

// Numbers as they are typed or given outside Form1's own inputs: into the designer's fields and
// as the report tool's arguments. One rule for decimals and one for whole numbers, each read
// from the whole text; a field that allows spaces around its number trims them first.

// A decimal: an optional sign ("+" or "-"); decimal digits with at most one decimal point,
// "." or `mark`, and at least one digit; then optionally an exponent, "e" or "E" with an
// optional sign and digits: "2.35", "+1", ".5", "5.", "1e3", "-2E-1", "2,35" with the mark ",".
// The value is the extended one nearest to the decimal number, whatever the C library's locale.
// Nothing for any other text, nor for a number beyond the extended range: infinities and NaN
// are no numbers here.
std::optional<long double> readDecimal(std::string_view text, std::string_view mark = ".");

// The extended value nearest to a number as C writes it in the "C" locale ("-12.5e3"), read
// from its digits; nothing for a text strtold does not read whole, or beyond the range. The one
// conversion the decimal readers share; a tiny number may round to a subnormal value or to 0.
std::optional<long double> nearestExtended(std::string_view cNumber);

// A whole number: an optional "+", or "-" where Integer is signed, and decimal digits. Nothing
// for any other text, nor for a number that Integer does not hold.
template <std::integral Integer> std::optional<Integer> readWholeNumber(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) {
            return std::nullopt;
        }
    }
    Integer value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace stepatt
