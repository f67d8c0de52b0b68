// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/fixed_text.h"

#include "calc/text/decimal_digits.h"
#include "calc/text/decimal_expansion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace stepatt {

namespace {

constexpr int kPrecision = 18;
constexpr std::size_t kBlock = 16;

// Characters, not bytes: a multi-byte decimal mark takes one column.
std::size_t characterCount(const char* text, std::size_t length) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < length; ++i) {
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Spaces in whole blocks: the bytes past `count` are overwritten by the text that follows.
char* writeSpaces(char* out, int count) {
    for (int done = 0; done < count; done += static_cast<int>(kBlock)) {
        std::memset(out + done, ' ', kBlock);
    }
    return out + std::max(count, 0);
}

// Infinities, not-a-number and the scientific form of 10^18 and more.
std::string unusualText(const long double& value, int decimals, std::string_view mark) {
    const DecimalDigits d = toDecimalDigits(value, kPrecision, decimals);
    if (d.kind == DecimalDigits::Kind::NaN) {
        return "NAN";
    }
    if (d.kind == DecimalDigits::Kind::Infinity) {
        return d.negative ? "-INF" : "INF";
    }
    std::string text = d.negative ? "-" : "";
    text += d.digits[0];
    if (d.count > 1) {
        text += mark;
        text.append(d.digits + 1, d.count - 1);
    }
    text += 'E';
    text += std::to_string(d.exponent - 1);
    return text;
}

char* writeUnusualField(char* out, const long double& value, int width, int decimals,
                        std::string_view mark) {
    const std::string text = unusualText(value, decimals, mark);
    out = writeSpaces(out, width - static_cast<int>(characterCount(text.data(), text.size())));
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

constexpr char kDigitPairs[] = "0001020304050607080910111213141516171819"
                               "2021222324252627282930313233343536373839"
                               "4041424344454647484950515253545556575859"
                               "6061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes the last `count` digits of `digits` just before `at`, two at a time; returns the
// digits that remain in front of them.
std::uint64_t writeLastDigits(char* at, std::uint64_t digits, int count) {
    while (count >= 2) {
        const auto pair = static_cast<std::size_t>(digits % 100) * 2;
        digits /= 100;
        count -= 2;
        at -= 2;
        at[0] = kDigitPairs[pair];
        at[1] = kDigitPairs[pair + 1];
    }
    if (count == 1) {
        *--at = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    return digits;
}

char* writeZerosBefore(char* at, int count) {
    for (int i = 0; i < count; ++i) {
        *--at = '0';
    }
    return at;
}

} // namespace

char* writeFixedField(char* out, const long double& value, int width, int decimals,
                      std::string_view mark) {
    // Classified from the bits: the x87 compare and examine sequences stall far longer.
    const unsigned bits = detail::signAndExponent(value);
    const unsigned biased = bits & detail::kExponentMask;
    const detail::ExtendedKind kind = detail::kindOf(value);
    if (kind == detail::ExtendedKind::Infinity || kind == detail::ExtendedKind::NaN) {
        return writeUnusualField(out, value, width, decimals, mark);
    }
    RoundedDigits rounded;
    if (kind == detail::ExtendedKind::Normal) { // zero and subnormal values give no digits
        const long double magnitude = std::fabs(value);
        const int exponent =
            decimalExponent(magnitude, static_cast<int>(biased) - detail::kExponentBias);
        // Below that not even a carry into the next decade leaves a digit.
        if (exponent + decimals >= -1) {
            const DecimalExpansion expansion = expandDecimal(magnitude, exponent);
            rounded =
                roundExpansion(expansion, std::min(expansion.exponent + decimals, kPrecision));
        }
    }
    const int exponent = rounded.count > 0 ? rounded.exponent : 0;
    if (exponent > kPrecision) {
        return writeUnusualField(out, value, width, decimals, mark);
    }
    const bool negative = rounded.count > 0 && (bits & detail::kSignMask) != 0;

    // Sign, integer digits ("0" below 1), then the mark and exactly `decimals` digits.
    const int integerDigits = std::max(exponent, 1);
    const int characters = (negative ? 1 : 0) + integerDigits + (decimals > 0 ? 1 + decimals : 0);
    out = writeSpaces(out, width - characters);
    const int markBytes = decimals > 0 ? static_cast<int>(mark.size()) : 0;
    char* const end = out + characters - (decimals > 0 ? 1 : 0) + markBytes;

    // Written from the right, so that the digits come off the integer in pairs. Digit k
    // (0-based) of the expansion stands at integer position k for k < exponent and at
    // decimal position k - exponent after it; positions without a digit read "0".
    const int count = rounded.count;
    std::uint64_t rest = rounded.head;
    char* at = end;
    if (decimals > 0) {
        const int trailingZeros = std::clamp(exponent + decimals - count, 0, decimals);
        const int fractionDigits =
            std::clamp(count - std::max(exponent, 0), 0, decimals - trailingZeros);
        at = writeZerosBefore(at, trailingZeros);
        rest = writeLastDigits(at, rest, fractionDigits);
        at -= fractionDigits;
        at = writeZerosBefore(at, decimals - trailingZeros - fractionDigits);
        at -= markBytes;
        std::memcpy(at, mark.data(), mark.size());
    }
    if (exponent <= 0) {
        *--at = '0';
    } else {
        const int trailingZeros = std::max(exponent - count, 0);
        at = writeZerosBefore(at, trailingZeros);
        writeLastDigits(at, rest, exponent - trailingZeros);
        at -= exponent - trailingZeros;
    }
    if (negative) {
        *--at = '-';
    }
    return end;
}

void requireMarkFits(std::string_view mark) {
    if (mark.size() > kMaxMarkBytes) {
        throw std::invalid_argument("a decimal mark is one character, not \"" + std::string(mark) +
                                    "\"");
    }
}

std::size_t writeFixedText(char* text, const long double& value, int decimals,
                           std::string_view mark) {
    return static_cast<std::size_t>(writeFixedField(text, value, 0, decimals, mark) - text);
}

} // namespace stepatt
