// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/integer_text.h"

#include <cstdint>

namespace stepatt {

namespace {

// Turns a whole text into a signed 32-bit integer, or nothing, without throwing. parseIntegerText
// skips leading spaces and one sign, picks the base from the prefix and hands the rest to readHex
// or readDecimal, which refuse an empty rest and any other character, trailing spaces included. A
// decimal out of range is refused, while hexadecimal goes through its bit pattern.
int hexDigitValue(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Hexadecimal digits up to 32 bits, taken as the bit pattern of a signed integer.
std::optional<std::uint32_t> readHex(std::string_view digits) noexcept {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = hexDigitValue(c);
        // The shift would push a set top nibble out, so it is refused first; leading zeros cost
        // nothing: "$000000001" is 1.
        if (digit < 0 || (value & 0xF0000000u) != 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Decimal digits whose value, with the sign, fits a signed 32-bit integer.
std::optional<std::int32_t> readDecimal(std::string_view digits, bool negative) noexcept {
    if (digits.empty()) {
        return std::nullopt;
    }
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checked after every digit, so value stays far inside 64 bits however long the text is.
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

std::optional<std::int32_t> parseIntegerText(std::string_view text) noexcept {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::string_view rest = text.substr(at);

    std::size_t prefix = 0;
    // The sign is already taken, so "-$10" is -16 but "$-10" is nothing. A bare "0x" leaves no
    // digits and fails in readHex.
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        prefix = 1;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        prefix = 2;
    }
    if (prefix == 0) {
        return readDecimal(rest, negative);
    }

    const auto bits = readHex(rest.substr(prefix));
    if (!bits) {
        return std::nullopt;
    }
    // Wraps like the 32-bit register it models: "$FFFFFFFF" is -1, "-$80000000" stays the minimum.
    const std::uint32_t magnitude = negative ? 0u - *bits : *bits;
    return static_cast<std::int32_t>(magnitude);
}

} // namespace stepatt
