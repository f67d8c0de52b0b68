/*
 * Turns long double values into text with the program's decimal mark, in fixed, general or pattern
 * form. Each number is first split by toDecimalDigits() into a sign, a run of digits and an
 * exponent that says how many of them stand before the decimal mark. NaN and the infinities are
 * then written as words, and finite values are laid out plainly or, when too large or too small
 * for that, in scientific form. The helpers append to the caller's string, which lets the pattern
 * formatter pad a field after it has been written.
 */
#include "calc/number_text.h"

#include "calc/decimal_digits.h"
#include "calc/decimal_mark.h"

#include <cstddef>

namespace stepatt {

namespace {

constexpr int kFixedPrecision = 18;
constexpr int kGeneralPrecision = 15;
// Far more decimals than the general form can show, so its significant digits are what limits it.
constexpr int kNoDecimalLimit = 9999;

bool appendSpecial(std::string& out, const DecimalDigits& d) {
    switch (d.kind) {
    case DecimalDigits::Kind::NaN:
        out += "NAN";
        return true;
    case DecimalDigits::Kind::Infinity:
        out += d.negative ? "-INF" : "INF";
        return true;
    case DecimalDigits::Kind::Finite:
        break;
    }
    return false;
}

// Digit `index` (0-based) of the expansion, "0" past the last one.
char digitAt(const DecimalDigits& d, int index) {
    return index < d.count ? d.digits[index] : '0';
}

void appendScientific(std::string& out, const DecimalDigits& d) {
    if (d.negative) {
        out += '-';
    }
    // Needs at least one digit, so a zero has to be dealt with before this is called.
    out += d.digits[0];
    if (d.count > 1) {
        out += DecimalMark();
        out.append(d.digits + 1, d.count - 1);
    }
    out += 'E';
    // The exponent counts the digits before the mark, and one of them is written there: digits
    // 12345 with exponent 20 give 1.2345E19.
    out += std::to_string(d.exponent - 1);
}

void appendFixed(std::string& out, const DecimalDigits& d, int decimals) {
    if (d.negative) {
        out += '-';
    }
    if (d.exponent <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < d.exponent; ++i) {
            out += digitAt(d, i);
        }
    }
    if (decimals <= 0) {
        return;
    }
    out += DecimalMark();
    for (int i = 0; i < decimals; ++i) {
        // Negative for the zeros between the mark and the first digit. 0.05 has the digit 5 and
        // exponent -1, so two decimals read indexes -1 and 0 and give "05".
        const int index = d.exponent + i;
        out += index < 0 ? '0' : digitAt(d, index);
    }
}

void appendFixedText(std::string& out, long double value, int decimals) {
    const DecimalDigits d = toDecimalDigits(value, kFixedPrecision, decimals);
    if (appendSpecial(out, d)) {
        return;
    }
    // More whole digits than the precision holds would have to be filled up with zeros that look
    // exact.
    if (d.exponent > kFixedPrecision) {
        appendScientific(out, d);
        return;
    }
    appendFixed(out, d, decimals);
}

void appendGeneralText(std::string& out, long double value) {
    const DecimalDigits d = toDecimalDigits(value, kGeneralPrecision, kNoDecimalLimit);
    if (appendSpecial(out, d)) {
        return;
    }
    if (d.count == 0) {
        out += '0';
        return;
    }
    // 0.0001 has exponent -3 and is still written out, while 0.00001 has -4 and becomes 1E-5.
    if (d.exponent > kGeneralPrecision || d.exponent < -3) {
        appendScientific(out, d);
        return;
    }
    if (d.negative) {
        out += '-';
    }
    if (d.exponent >= 1) {
        for (int i = 0; i < d.exponent; ++i) {
            out += digitAt(d, i);
        }
        // Whole numbers get no mark: digits 12 with exponent 4 become 1200.
        if (d.count > d.exponent) {
            out += DecimalMark();
            out.append(d.digits + d.exponent, d.count - d.exponent);
        }
        return;
    }
    out += '0';
    out += DecimalMark();
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    out.append(d.digits, d.count);
}

// Reads decimal digits at `pos`; the value saturates so that absurd widths stay harmless.
int readNumber(std::string_view pattern, std::size_t& pos) {
    int number = 0;
    while (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9') {
        if (number < 100000) {
            number = number * 10 + (pattern[pos] - '0');
        }
        // Digits past the cap are still consumed, so the caller goes on after the whole number.
        ++pos;
    }
    return number;
}

// Characters, not bytes: a multi-byte decimal mark takes one column.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx and are not counted.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

std::string FixedText(long double value, int decimals) {
    std::string out;
    appendFixedText(out, value, decimals);
    return out;
}

std::string GeneralText(long double value) {
    std::string out;
    appendGeneralText(out, value);
    return out;
}

// Handles directives of the form %width.decimalsF, with f in either case, and %% for a percent
// sign. "%7.2f" with 3.14159 gives three spaces and 3.14. Values are taken in order and any left
// over are ignored.
std::string FormatPattern(std::string_view pattern, std::span<const long double> values) {
    std::string out;
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (pos < pattern.size() && pattern[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const int width = readNumber(pattern, pos);
        int decimals = 2;
        if (pos < pattern.size() && pattern[pos] == '.') {
            ++pos;
            const int precision = readNumber(pattern, pos);
            // Above 18 the default of 2 is used, not 18. A point without digits means no decimals.
            decimals = precision <= 18 ? precision : 2;
        }
        const bool isFixed = pos < pattern.size() && (pattern[pos] == 'f' || pattern[pos] == 'F');
        if (!isFixed || next >= values.size()) {
            // Not a directive of ours, or no value left for it: kept as written.
            out += '%';
            // Goes back to just after the percent sign, so what followed it is read again as
            // ordinary text.
            pos = start;
            continue;
        }
        ++pos;
        const std::size_t fieldStart = out.size();
        appendFixedText(out, values[next++], decimals);
        const std::size_t length = characterCount(std::string_view(out).substr(fieldStart));
        if (length < static_cast<std::size_t>(width)) {
            out.insert(fieldStart, static_cast<std::size_t>(width) - length, ' ');
        }
    }
    return out;
}

} // namespace stepatt
