// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/plain_number.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace stepatt {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The "C" locale, whose decimal point is ".", for reading numbers whatever the user's locale.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// The digits at the start of `text`, taken off it and added to `out`; how many there were.
std::size_t takeDigits(std::string_view& text, std::string& out) {
    std::size_t count = 0;
    while (count < text.size() && isDigit(text[count])) {
        ++count;
    }
    out += text.substr(0, count);
    text.remove_prefix(count);
    return count;
}

// The decimal as C writes it ("-0.5e3"), or nothing when the text does not keep the rule.
std::optional<std::string> cSpelling(std::string_view text, std::string_view mark) {
    std::string out;
    if (text.starts_with('+') || text.starts_with('-')) {
        if (text.front() == '-') {
            out += '-';
        }
        text.remove_prefix(1);
    }
    std::size_t digits = takeDigits(text, out);
    const bool point = text.starts_with('.');
    if (point || (!mark.empty() && text.starts_with(mark))) {
        text.remove_prefix(point ? 1 : mark.size());
        out += '.';
        digits += takeDigits(text, out);
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (text.starts_with('e') || text.starts_with('E')) {
        text.remove_prefix(1);
        out += 'e';
        if (text.starts_with('+') || text.starts_with('-')) {
            out += text.front();
            text.remove_prefix(1);
        }
        if (takeDigits(text, out) == 0) {
            return std::nullopt;
        }
    }
    if (!text.empty()) {
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<long double> nearestExtended(std::string_view cNumber) {
    const std::string digits(cNumber);
    char* end = nullptr;
    // strtold rounds correctly, also into the subnormal range, where std::from_chars gives up.
    const long double value = strtold_l(digits.c_str(), &end, cLocale());
    if (digits.empty() || end != digits.c_str() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long double> readDecimal(std::string_view text, std::string_view mark) {
    const std::optional<std::string> spelling = cSpelling(text, mark);
    if (!spelling) {
        return std::nullopt;
    }
    return nearestExtended(*spelling);
}

} // namespace stepatt
