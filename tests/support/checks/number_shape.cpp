// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/checks/number_shape.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace stepatt::checks {
namespace {

// Checks and reads number texts by taking pieces off the front with a small cursor. Both shape
// checkers strip the sign, try the scientific form on a copy of the cursor, and go on with the
// plain form from the same place if that fails. Text left over at the end makes a shape wrong. The
// field checker removes the padding and hands the rest to the fixed-form checker, while readNumber
// turns a text back into a value.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A cursor over the text being checked.
struct Reader {
    std::string_view rest;

    bool take(std::string_view s) {
        if (!rest.starts_with(s)) {
            return false;
        }
        rest.remove_prefix(s.size());
        return true;
    }
    std::string_view digits() {
        std::size_t n = 0;
        while (n < rest.size() && isDigit(rest[n])) {
            ++n;
        }
        std::string_view run = rest.substr(0, n);
        rest.remove_prefix(n);
        return run;
    }
};

bool hasNonZeroDigit(std::string_view digits) {
    return digits.find_first_not_of('0') != std::string_view::npos;
}

// The scientific form after the sign: d1 [mark digits] "E" [-] exponent. The exponent has no
// leading zeros; the significant digits have no trailing zero and number at most `maxDigits`.
// Gives the exponent through `exponent`.
bool readScientific(Reader& r, std::string_view mark, std::size_t maxDigits, long& exponent) {
    std::string_view lead = r.digits();
    if (lead.size() != 1 || lead[0] == '0') {
        return false;
    }
    if (r.take(mark)) {
        std::string_view fraction = r.digits();
        // The digit before the mark counts too, so a limit of 15 allows 14 digits here.
        if (fraction.empty() || fraction.back() == '0' || 1 + fraction.size() > maxDigits) {
            return false;
        }
    }
    if (!r.take("E")) {
        return false;
    }
    bool negative = r.take("-");
    std::string_view power = r.digits();
    // At most five digits keeps the conversion to long below within range.
    if (power.empty() || power.size() > 5 || (power[0] == '0' && power != "0") || !r.rest.empty()) {
        return false;
    }
    exponent = std::stol(std::string(power));
    if (negative) {
        exponent = -exponent;
    }
    // A negative zero exponent, as in "1E-0", is refused.
    return !(negative && exponent == 0);
}

bool isSpecial(std::string_view text) {
    return text == "INF" || text == "-INF" || text == "NAN";
}

} // namespace

bool isFixedText(std::string_view text, int decimals, std::string_view mark) {
    if (isSpecial(text)) {
        return true;
    }
    Reader r{text};
    bool negative = r.take("-");
    Reader scientific = r;
    long exponent = 0;
    if (readScientific(scientific, mark, 18, exponent)) {
        // A well-formed scientific text is still wrong for a value that belongs in plain form:
        // "1E18" passes and "1E17" does not.
        return exponent >= 18;
    }

    std::string_view integer = r.digits();
    if (integer.empty() || integer.size() > 18 || (integer[0] == '0' && integer.size() > 1)) {
        return false;
    }
    std::string_view fraction;
    if (decimals > 0) {
        if (!r.take(mark)) {
            return false;
        }
        fraction = r.digits();
        if (fraction.size() != static_cast<std::size_t>(decimals)) {
            return false;
        }
    }
    if (!r.rest.empty()) {
        return false;
    }
    // A value that rounds to zero carries no sign: "-0.00" is refused, "-0.01" is accepted.
    return !negative || hasNonZeroDigit(integer) || hasNonZeroDigit(fraction);
}

bool isGeneralText(std::string_view text, std::string_view mark) {
    if (isSpecial(text) || text == "0") {
        return true;
    }
    Reader r{text};
    r.take("-");
    Reader scientific = r;
    long exponent = 0;
    if (readScientific(scientific, mark, 15, exponent)) {
        // "1E-5" passes, but "1E-4" fails because that value has to be written 0.0001.
        return exponent >= 15 || exponent <= -5;
    }

    std::string_view integer = r.digits();
    if (integer.empty() || (integer[0] == '0' && integer.size() > 1)) {
        return false;
    }
    std::string_view fraction;
    if (r.take(mark)) {
        fraction = r.digits();
        if (fraction.empty() || fraction.back() == '0') {
            return false;
        }
    }
    if (!r.rest.empty()) {
        return false;
    }
    if (integer != "0") { // 1 <= |v| < 10^15
        return integer.size() + fraction.size() <= 15;
    }
    // 10^-4 <= |v| < 1: at most three zeros after the mark, then the digits
    std::size_t zeros = fraction.find_first_not_of('0');
    // "0.0001" has three zeros and one digit and passes. An empty fraction gets here from "-0",
    // which is refused. A fraction of zeros alone was already refused for its trailing zero, so
    // the search finds a digit whenever the fraction is not empty.
    return !fraction.empty() && zeros <= 3 && fraction.size() - zeros <= 15;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) {
        // Continuation bytes have the form 10xxxxxx; counting the other bytes counts each
        // character once.
        count += (c & 0xc0) != 0x80;
    }
    return count;
}

bool isFixedField(std::string_view field, int width, int decimals, std::string_view mark) {
    std::size_t spaces = field.find_first_not_of(' ');
    if (spaces == std::string_view::npos) {
        return false;
    }
    std::string_view text = field.substr(spaces);
    std::size_t length = characterCount(text);
    // With width 6, "1.25" needs exactly two spaces; a text of six or more characters must have
    // none.
    std::size_t padding = length < static_cast<std::size_t>(width) ? width - length : 0;
    return spaces == padding && isFixedText(text, decimals, mark);
}

long double readNumber(std::string_view text, std::string_view mark) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return NAN;
    }
    text.remove_prefix(start);
    if (text == "INF") {
        return INFINITY;
    }
    if (text == "-INF") {
        return -INFINITY;
    }
    // The plain fixed form directly; anything else through the C library.
    Reader r{text};
    bool negative = r.take("-");
    std::string_view integer = r.digits();
    std::string_view fraction;
    if (!integer.empty() && r.take(mark)) {
        fraction = r.digits();
    }
    if (!integer.empty() && r.rest.empty() && integer.size() + fraction.size() <= 36) {
        long double value = 0;
        for (char c : integer) {
            // Digits accumulate from the left: "12.5" gives 1, then 12, then adds 5 x 0.1. Each
            // step rounds in long double, so the last bits can differ from a conversion done in
            // one go.
            value = value * 10 + (c - '0');
        }
        long double scale = 1;
        for (char c : fraction) {
            scale /= 10;
            value += (c - '0') * scale;
        }
        return negative ? -value : value;
    }
    // An empty mark would be found at position 0 and put a point before the number, so it is not
    // searched for.
    std::size_t at = mark.empty() ? std::string_view::npos : text.find(mark);
    std::string plain(text.substr(0, at));
    if (at != std::string_view::npos) {
        plain += '.';
        plain += text.substr(at + mark.size());
    }
    char* end = nullptr;
    long double value = std::strtold(plain.c_str(), &end);
    // The whole text must be consumed: "12x" stops at the x and gives NaN.
    return (end == plain.c_str() + plain.size() && !plain.empty()) ? value : NAN;
}

} // namespace stepatt::checks
