/*
 * Supplies powers of ten as long doubles by looking them up in tables that are converted from
 * decimal text. Each table is built when it is first asked for and is constant from then on.
 * powerOfTen picks a table by the sign of the exponent, while scaledPowerOfTen serves the
 * exponents above kMaxDecimalPower with values divided by 2^64.
 */
#include "calc/decimal_powers.h"

#include <array>
#include <cerrno>
#include <cfenv>
#include <cstdio>
#include <cstdlib>

namespace stepatt {

namespace {

// 5^64, so that 10^n / 2^64 = 5^64 x 10^(n - 64) is an exact decimal for the conversion.
constexpr const char* kFiveTo64 = "542101086242752217003726400434970855712890625";

// strtold converts correctly rounded; its flags and errno are kept from the caller.
long double nearestToDecimal(const char* mantissa, int exponent) {
    char text[96];
    // The text has digits and an exponent but no decimal point, so the locale's decimal mark plays
    // no part in the conversion.
    std::snprintf(text, sizeof text, "%se%d", mantissa, exponent);
    return std::strtold(text, nullptr);
}

template <std::size_t Size, typename Fill> std::array<long double, Size> buildTable(Fill fill) {
    std::fenv_t saved;
    std::fegetenv(&saved);
    const int savedErrno = errno;
    std::array<long double, Size> table{};
    for (std::size_t i = 0; i < Size; ++i) {
        table[i] = fill(static_cast<int>(i));
    }
    // The conversions may set errno and floating-point flags; both are put back, so a first lookup
    // leaves no trace in the caller's state.
    errno = savedErrno;
    std::fesetenv(&saved);
    return table;
}

const std::array<long double, kMaxDecimalPower + 1>& positivePowers() {
    static const auto table =
        buildTable<kMaxDecimalPower + 1>([](int n) { return nearestToDecimal("1", n); });
    return table;
}

// Entry n holds 10^-n, so the index is the exponent with its sign dropped.
const std::array<long double, -kMinDecimalPower + 1>& negativePowers() {
    static const auto table =
        buildTable<-kMinDecimalPower + 1>([](int n) { return nearestToDecimal("1", -n); });
    return table;
}

const std::array<long double, kMaxScaledDecimalPower - kMaxDecimalPower>& scaledPowers() {
    // Entry 0 stands for 10^(kMaxDecimalPower + 1), hence the same offset in scaledPowerOfTen.
    static const auto table = buildTable<kMaxScaledDecimalPower - kMaxDecimalPower>(
        [](int i) { return nearestToDecimal(kFiveTo64, kMaxDecimalPower + 1 + i - 64); });
    return table;
}

} // namespace

// The index is not checked: n must lie from kMinDecimalPower to kMaxDecimalPower.
long double powerOfTen(int n) noexcept {
    return n >= 0 ? positivePowers()[static_cast<std::size_t>(n)]
                  : negativePowers()[static_cast<std::size_t>(-n)];
}

// Valid only for n above kMaxDecimalPower, up to kMaxScaledDecimalPower; the caller must account
// for the factor of 2^64.
long double scaledPowerOfTen(int n) noexcept {
    return scaledPowers()[static_cast<std::size_t>(n - kMaxDecimalPower - 1)];
}

} // namespace stepatt
