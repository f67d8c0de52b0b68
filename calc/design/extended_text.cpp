// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/extended_text.h"

#include "calc/text/plain_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace stepatt::design {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool hasJsonNumberSyntax(std::string_view text) {
    std::size_t at = 0;
    // Moves `at` past a run of digits and returns its length; 0 means that a required digit is
    // missing.
    auto digits = [&] {
        std::size_t from = at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
        return at - from;
    };
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    // A leading zero is taken alone. In "012" the scan therefore stops at the 1, and the test at
    // the end refuses the text.
    if (at < text.size() && text[at] == '0') {
        ++at;
    } else if (digits() == 0) {
        return false;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (digits() == 0) {
            return false;
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    // Whatever is left over, such as the "x" of "1.5x" or a trailing space, makes the text no
    // number.
    return at == text.size();
}

} // namespace

std::string shortestText(long double value) {
    // Plain digits where they stay short; the exponent form elsewhere (tiny values would
    // need thousands of zeros).
    const long double magnitude = std::fabs(value);
    // Zero is named apart because it lies below the lower bound. Infinities and NaN fail the
    // comparisons and take the other form. Without the fixed format to_chars picks the shorter
    // notation, and 100000 would read "1e+05".
    const bool plain = magnitude == 0 || (magnitude >= 1e-6L && magnitude < 1e21L);
    char buffer[64];
    const auto written =
        plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, value);
    if (written.ec != std::errc{}) {
        return std::to_string(value); // unreachable: 64 characters hold every shortest text
    }
    return std::string(buffer, written.ptr);
}

std::string decimalText(long double value, std::string_view mark) {
    std::string text = shortestText(value);
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        // The text has at most one point, and the mark may be longer than one byte, hence a
        // replacement by length.
        text.replace(point, 1, mark);
    }
    return text;
}

std::optional<long double> parseJsonNumber(std::string_view text) {
    // The syntax is checked before the conversion, so forms such as "+1", ".5" and "5." end here.
    if (!hasJsonNumberSyntax(text)) {
        return std::nullopt;
    }
    return nearestExtended(text);
}

} // namespace stepatt::design
