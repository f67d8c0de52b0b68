// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/number_text.h"

#include "calc/text/compiled_pattern.h"
#include "calc/text/decimal_digits.h"
#include "calc/text/fixed_text.h"

#include <algorithm>
#include <cstddef>

namespace stepatt {

namespace {

// Writes extended values as text with the caller's decimal mark. FixedText goes through a stack
// buffer, the pattern functions through CompiledPattern. GeneralText works on the digits and
// exponent from toDecimalDigits and picks a plain or scientific layout by the exponent.
constexpr int kGeneralPrecision = 15;
constexpr int kNoDecimalLimit = 9999;

void appendScientific(std::string& out, const DecimalDigits& d, std::string_view mark) {
    if (d.negative) {
        out += '-';
    }
    // Needs at least one digit; GeneralText has already returned for a count of 0.
    out += d.digits[0];
    if (d.count > 1) {
        out += mark;
        out.append(d.digits + 1, d.count - 1);
    }
    out += 'E';
    // The exponent counts the digits before the mark, one of which is written: digits 12 with
    // exponent 17 give "1.2E16".
    out += std::to_string(d.exponent - 1);
}

// Digit `index` (0-based) of the expansion, "0" past the last one.
char digitAt(const DecimalDigits& d, int index) {
    return index < d.count ? d.digits[index] : '0';
}

} // namespace

std::string FixedText(long double value, int decimals, std::string_view mark) {
    requireMarkFits(mark);
    decimals = std::clamp(decimals, 0, 18); // the documented range, which the buffer is sized for
    char text[kFixedTextCapacity];
    // The result of writeFixedText serves as the length, so text needs no terminator.
    return std::string(text, writeFixedText(text, value, decimals, mark));
}

std::string GeneralText(long double value, std::string_view mark) {
    const DecimalDigits d = toDecimalDigits(value, kGeneralPrecision, kNoDecimalLimit);
    switch (d.kind) {
    case DecimalDigits::Kind::NaN:
        return "NAN";
    case DecimalDigits::Kind::Infinity:
        return d.negative ? "-INF" : "INF";
    case DecimalDigits::Kind::Finite:
        break;
    }
    // No digits means "0" whatever the sign.
    if (d.count == 0) {
        return "0";
    }
    std::string out;
    // Exponents -3 to 15 stay plain: digits 12 give "0.00012" at -3 and "1.2E-5" at -4.
    if (d.exponent > kGeneralPrecision || d.exponent < -3) {
        appendScientific(out, d, mark);
        return out;
    }
    if (d.negative) {
        out += '-';
    }
    if (d.exponent >= 1) {
        // digitAt pads with zeros: digits 12 with exponent 4 give "1200".
        for (int i = 0; i < d.exponent; ++i) {
            out += digitAt(d, i);
        }
        if (d.count > d.exponent) {
            out += mark;
            out.append(d.digits + d.exponent, d.count - d.exponent);
        }
        return out;
    }
    out += '0';
    out += mark;
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    out.append(d.digits, d.count);
    return out;
}

std::string FormatPattern(std::string_view pattern, std::span<const long double> values,
                          std::string_view mark) {
    std::string out;
    CompiledPattern(pattern).appendTo(out, values, mark);
    return out;
}

void appendFormatPattern(std::string& out, std::string_view pattern,
                         std::span<const long double> values, std::string_view mark) {
    // Compiles the pattern anew on each call; only the buffer is reused.
    CompiledPattern(pattern).appendTo(out, values, mark);
}

} // namespace stepatt
