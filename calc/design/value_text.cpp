// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/value_text.h"

#include "calc/text/decimal_digits.h"

#include <algorithm>
#include <array>

namespace stepatt::design {
namespace {

// Turns a resistance into text, either scaled with a unit or as plain ohms. Both forms first round
// to significant digits through toDecimalDigits, then let appendWithMark place the mark from the
// decimal exponent alone, so no further floating-point arithmetic can disturb the rounded digits.
constexpr int kBuilderDigits = 3;
constexpr std::array<std::string_view, 4> kUnits{" Ω", " kΩ", " MΩ", " GΩ"};
constexpr int kUnlimitedDecimals = 9999;

// Appends the digits of 0.d1...dn x 10^exponent with the mark after `integerDigits` of them,
// padded with zeros on either side as the position asks.
void appendWithMark(std::string& out, const DecimalDigits& digits, int integerDigits,
                    std::string_view mark) {
    const int count = digits.count;
    if (integerDigits <= 0) {
        out += '0';
    }
    for (int i = 0; i < integerDigits; ++i) {
        out += i < count ? digits.digits[i] : '0';
    }
    // When the digits end within the integer part, neither mark nor fraction follows: 4 integer
    // digits of "47" give "4700".
    const int fractionStart = std::max(0, integerDigits);
    if (fractionStart >= count) {
        return;
    }
    out += mark;
    // Zeros between mark and first digit: 0.012 is 0.12 x 10^-1, so one zero goes in before "12".
    for (int i = integerDigits; i < 0; ++i) {
        out += '0';
    }
    for (int i = fractionStart; i < count; ++i) {
        out += digits.digits[i];
    }
}

} // namespace

std::string resistanceText(long double ohms, int significantDigits, std::string_view mark) {
    const DecimalDigits digits = toDecimalDigits(ohms, significantDigits, kUnlimitedDecimals);
    std::string text;
    int unit = 0;
    if (digits.kind == DecimalDigits::Kind::NaN) {
        text += "NAN";
    } else {
        if (digits.negative) {
            text += '-';
        }
        if (digits.kind == DecimalDigits::Kind::Infinity) {
            text += "INF";
        } else if (digits.count == 0) {
            text += '0';
        } else {
            // The rounded value decides the unit, so that 999.6 Ω at three digits reads 1 kΩ.
            const int leadingPower = digits.exponent - 1;
            // 4700 has leading power 3, so unit 1 and one integer digit: "4.7 kΩ". The clamp keeps
            // values below 1 in Ω, and 10^12 in GΩ as "1000 GΩ".
            unit = std::clamp(leadingPower / 3, 0, static_cast<int>(kUnits.size()) - 1);
            appendWithMark(text, digits, digits.exponent - 3 * unit, mark);
        }
    }
    text += kUnits[unit];
    return text;
}

std::string builderText(long double ohms, std::string_view mark) {
    return resistanceText(ohms, kBuilderDigits, mark);
}

std::string builderOhmsText(long double ohms) {
    const DecimalDigits digits = toDecimalDigits(ohms, kBuilderDigits, kUnlimitedDecimals);
    if (digits.kind == DecimalDigits::Kind::NaN) {
        return "nan";
    }
    std::string text = digits.negative ? "-" : "";
    if (digits.kind == DecimalDigits::Kind::Infinity) {
        return text + "inf";
    }
    // Returns a bare zero, dropping any sign already put in the text.
    if (digits.count == 0) {
        return "0";
    }
    appendWithMark(text, digits, digits.exponent, ".");
    return text;
}

} // namespace stepatt::design
