// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/resistance_text.h"

#include "calc/text/plain_number.h"

#include <array>
#include <string>

namespace stepatt {

namespace {

// The multiplier letters and their exponents of ten; R, IEC 60062's mark of ohms ("4R7").
struct Multiplier {
    char letter;
    int exponent;
};
constexpr std::array<Multiplier, 5> kMultipliers{
    {{'R', 0}, {'k', 3}, {'K', 3}, {'M', 6}, {'G', 9}}};
constexpr std::array<std::string_view, 3> kUnits{"Ω", "ohm", "Ohm"};

// readResistance() uses the result without a null check, because it searches for exactly the
// letters of kMultipliers; a letter added to its search needs an entry in the table too.
const Multiplier* multiplierOf(char c) {
    for (const Multiplier& multiplier : kMultipliers) {
        if (multiplier.letter == c) {
            return &multiplier;
        }
    }
    return nullptr;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string quoted(std::string_view text) {
    std::string out = "'";
    out += text;
    out += '\'';
    return out;
}

ResistanceReading refused(std::string_view text) {
    return {std::nullopt, quoted(text) + " is not a resistance: give ohms as a number, or with k "
                                         "or M (470, 2.2k, 4k7, 1M)"};
}

// The text without its unit, and without a space before its multiplier.
std::string_view withoutUnit(std::string_view text) {
    // At most one unit is taken off, along with the spaces before it: "470 Ω" leaves "470" and
    // "47kohm" leaves "47k".
    for (const std::string_view unit : kUnits) {
        if (text.ends_with(unit)) {
            text.remove_suffix(unit.size());
            while (text.ends_with(' ')) {
                text.remove_suffix(1);
            }
            break;
        }
    }
    return text;
}

// The number before a multiplier: digits first ("4k7" and "2.2k", not ".5k"); a decimal point
// before the letter leaves no digits after it ("4.7k" but not "4.7k5").
bool isNumberBeforeMultiplier(std::string_view before, std::string_view after,
                              std::string_view mark) {
    // An empty mark must be left out of the search, since find() reports an empty text as found at
    // position 0 and every number would seem to have a point.
    const bool point = before.find('.') != std::string_view::npos ||
                       (!mark.empty() && before.find(mark) != std::string_view::npos);
    // The empty test comes first because front() needs a character. A sign fails the digit test,
    // so "-4k7" is refused here, while "-470" has no letter and goes straight to readDecimal().
    return !before.empty() && isDigit(before.front()) && (!point || after.empty()) &&
           after.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

ResistanceReading readResistance(std::string_view text, std::string_view mark) {
    if (text.empty()) {
        return {std::nullopt, "the resistance is empty"};
    }
    std::string_view number = withoutUnit(text);
    if (number.find('m') != std::string_view::npos) {
        return {std::nullopt, quoted(text) + " is not a resistance: m would be milliohms; a "
                                             "megohm is M (1M)"};
    }
    const std::size_t letter = number.find_first_of("RkKMG");
    if (letter == std::string_view::npos) {
        const std::optional<long double> ohms = readDecimal(number, mark);
        return ohms ? ResistanceReading{ohms, {}} : refused(text);
    }
    std::string_view before = number.substr(0, letter);
    const std::string_view after = number.substr(letter + 1);
    if (before.ends_with(' ') && !before.ends_with("  ")) {
        before.remove_suffix(1); // "2.2 M"
    }
    if (before.empty() && number[letter] == 'R' && !after.empty()) {
        before = "0"; // "R47"
    }
    if (!isNumberBeforeMultiplier(before, after, mark)) {
        return refused(text);
    }
    // "4k7": the digits after the letter are the fraction's.
    std::string decimal(before);
    if (!after.empty()) {
        decimal += '.';
        decimal += after;
    }
    decimal += 'e';
    decimal += std::to_string(multiplierOf(number[letter])->exponent);
    const std::optional<long double> ohms = readDecimal(decimal, mark);
    return ohms ? ResistanceReading{ohms, {}} : refused(text);
}

} // namespace stepatt
