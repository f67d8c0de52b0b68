// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/resistance_text.h"

#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/text/float_parse.h"

#include <string>

namespace stepatt {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void refuse(std::string_view text) {
    throw InputError("'" + std::string(text) +
                     "' is not a resistance: give ohms as a number, or with k or M (470, 2.2k, "
                     "4k7, 1M)");
}

// The exponent of ten of a multiplier letter, or -1 for none.
int multiplierExponent(char c) {
    switch (c) {
    case 'k':
    case 'K':
        return 3;
    case 'M':
        return 6;
    default:
        return -1;
    }
}

} // namespace

long double parseResistance(std::string_view text) {
    if (text.empty()) {
        throw InputError("the resistance is empty");
    }
    std::size_t letter = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (multiplierExponent(text[i]) >= 0) {
            if (letter != std::string_view::npos) {
                refuse(text);
            }
            letter = i;
        }
    }
    std::string number(text);
    if (letter != std::string_view::npos) {
        // Digits, at most one decimal point, then the letter; or digits around the letter.
        const std::string_view before = text.substr(0, letter);
        const std::string_view after = text.substr(letter + 1);
        const bool digitsBefore =
            !before.empty() && before.find_first_not_of("0123456789.") == std::string_view::npos;
        const bool pointBefore = before.find('.') != std::string_view::npos;
        const bool digitsAfter = after.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digitsBefore || !isDigit(before.front()) || !digitsAfter ||
            (pointBefore && !after.empty()) || before.find('.') != before.rfind('.')) {
            refuse(text);
        }
        number = std::string(before);
        if (!after.empty()) {
            number += '.';
            number += after;
        }
        number += 'e' + std::to_string(multiplierExponent(text[letter]));
    } else if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
        refuse(text);
    }
    try {
        return ParseFloatText(number, ".");
    } catch (const EConvertError&) {
        refuse(text);
    }
}

} // namespace stepatt
