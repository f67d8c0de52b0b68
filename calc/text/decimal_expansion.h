// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of the 18-digit decimal conversion, inline so that the fixed-text writer keeps its
// value in registers from start to end.

#include "calc/text/decimal_powers.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace stepatt {

// The 18-digit decimal expansion of a normal positive extended value m:
// m ~ 0.D1...D18 x 10^exponent with digits = D1...D18 (10^17 <= digits < 10^18).
struct DecimalExpansion {
    std::uint64_t digits = 0;
    int exponent = 0;
};

// The first `count` digits of an expansion after rounding half away from zero on the next
// digit; count 0 means nothing is left (the value rounds to zero).
struct RoundedDigits {
    std::uint64_t head = 0;
    int count = 0;
    int exponent = 0;
};

namespace detail {

inline constexpr std::array<std::uint64_t, 19> kIntegerPowersOfTen = [] {
    std::array<std::uint64_t, 19> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// The sign bit and the 15-bit biased exponent of an extended value. Only these two bytes are
// read: a load within the stored value lets the store forward to it.
inline unsigned signAndExponent(const long double& value) noexcept {
    std::uint16_t bits = 0;
    std::memcpy(&bits, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    return bits;
}

inline constexpr unsigned kExponentMask = 0x7FFFu;
inline constexpr unsigned kSignMask = 0x8000u;
inline constexpr int kExponentBias = 16383;

enum class ExtendedKind { Zero, Normal, Infinity, NaN };

// What an extended value is, told from its bits alone: an x87 compare on a signalling NaN or
// on an encoding the FPU rejects raises the invalid-operation flag. Zero covers the subnormal
// and pseudo-denormal values; NaN covers every encoding without its explicit integer bit
// (unnormals, pseudo-infinities, pseudo-NaNs), which no arithmetic accepts.
inline ExtendedKind kindOf(const long double& value) noexcept {
    std::uint64_t significand = 0;
    std::memcpy(&significand, &value, sizeof significand);
    const unsigned biased = signAndExponent(value) & kExponentMask;
    if (biased == 0) {
        return ExtendedKind::Zero;
    }
    if ((significand >> 63) == 0) {
        return ExtendedKind::NaN;
    }
    if (biased == kExponentMask) {
        return (significand << 1) == 0 ? ExtendedKind::Infinity : ExtendedKind::NaN;
    }
    return ExtendedKind::Normal;
}

// magnitude x 10^n in extended, also where 10^n itself lies beyond the extended range.
inline long double scaleByPowerOfTen(long double magnitude, int n) noexcept {
    if (n <= kMaxDecimalPower) {
        return magnitude * powerOfTen(n);
    }
    return (magnitude * kPowerScale) * scaledPowerOfTen(n);
}

// Nearest integer, ties to even (the rounding mode in force), of 0 <= value < 2^63.
inline std::uint64_t nearestInteger(long double value) noexcept {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    // fistp rounds in the current mode; a cast would switch the mode to truncation and back.
    std::int64_t integer = 0;
    __asm__("fistpll %0" : "=m"(integer) : "t"(value) : "st");
    return static_cast<std::uint64_t>(integer);
#else
    return static_cast<std::uint64_t>(std::llrint(value));
#endif
}

} // namespace detail

// E with 10^(E-1) <= magnitude < 10^E, for a normal positive magnitude with
// 2^b <= magnitude < 2^(b+1).
inline int decimalExponent(long double magnitude, int b) noexcept {
    // floor(b log10 2) by a fixed-point product, exact over the whole extended range.
    int exponent = static_cast<int>((static_cast<std::int64_t>(b) * 1292913986LL) >> 32) + 1;
    // The binade [2^b, 2^(b+1)) holds at most one power of ten.
    if (exponent <= kMaxDecimalPower && magnitude >= powerOfTen(exponent)) {
        ++exponent;
    }
    return exponent;
}

// The same for a magnitude held in memory, whose binary exponent is read from its bits.
inline int decimalExponent(const long double& magnitude) noexcept {
    const auto biased =
        static_cast<int>(detail::signAndExponent(magnitude) & detail::kExponentMask);
    return decimalExponent(magnitude, biased - detail::kExponentBias);
}

// magnitude x 10^(18 - exponent) in extended, rounded to the nearest integer (ties to even);
// from 10^18 on divided by 10 once more, raising the exponent.
inline DecimalExpansion expandDecimal(long double magnitude, int exponent) noexcept {
    constexpr std::uint64_t kTenTo17 = detail::kIntegerPowersOfTen[17];
    constexpr std::uint64_t kTenTo18 = detail::kIntegerPowersOfTen[18];
    std::uint64_t digits =
        detail::nearestInteger(detail::scaleByPowerOfTen(magnitude, 18 - exponent));
    if (digits >= kTenTo18) {
        const std::uint64_t quotient = digits / 10;
        const std::uint64_t remainder = digits % 10;
        const bool roundUp = remainder > 5 || (remainder == 5 && (quotient & 1) != 0);
        digits = quotient + (roundUp ? 1 : 0);
        ++exponent;
    } else if (digits < kTenTo17) {
        // Not reached with an exact exponent; kept so that the digit count always holds.
        --exponent;
        digits = detail::nearestInteger(detail::scaleByPowerOfTen(magnitude, 18 - exponent));
    }
    return {digits, exponent};
}

namespace detail {

template <std::size_t N> std::uint64_t divideByPowerOfTen(std::uint64_t value) noexcept {
    return value / kIntegerPowersOfTen[N]; // a constant divisor: a multiplication
}

template <std::size_t... N>
constexpr std::array<std::uint64_t (*)(std::uint64_t) noexcept, sizeof...(N)>
makeDividers(std::index_sequence<N...>) {
    return {&divideByPowerOfTen<N>...};
}

// value / 10^n for 0 <= n <= 18 without a division instruction.
inline constexpr auto kDividers = makeDividers(std::make_index_sequence<19>());

} // namespace detail

// Keeps `kept` digits (0 <= kept < 18 rounds, kept >= 18 keeps all, kept < 0 keeps none).
inline RoundedDigits roundExpansion(const DecimalExpansion& expansion, int kept) noexcept {
    if (kept < 0) {
        return {};
    }
    if (kept >= 18) {
        return {expansion.digits, 18, expansion.exponent};
    }
    const auto dropped = static_cast<std::size_t>(18 - kept);
    std::uint64_t head = detail::kDividers[dropped](expansion.digits);
    const std::uint64_t divisor = detail::kIntegerPowersOfTen[dropped];
    if (expansion.digits - head * divisor >= divisor / 2) {
        ++head;
    }
    if (head == detail::kIntegerPowersOfTen[static_cast<std::size_t>(kept)]) {
        return {1, 1, expansion.exponent + 1}; // carried out of the first digit
    }
    return {head, head == 0 ? 0 : kept, expansion.exponent};
}

} // namespace stepatt
