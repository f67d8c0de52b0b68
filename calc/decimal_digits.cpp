#include "calc/decimal_digits.h"

#include "calc/decimal_powers.h"

#include <algorithm>
#include <cmath>

namespace stepatt {

namespace {

constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000ULL;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000ULL;

constexpr std::uint64_t tenTo(int n) {
    std::uint64_t power = 1;
    for (int i = 0; i < n; ++i) {
        power *= 10;
    }
    return power;
}

// E with 10^(E-1) <= magnitude < 10^E, for a normal positive magnitude.
int decimalExponent(long double magnitude) {
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    // magnitude lies in [2^b, 2^(b+1)) with b = binaryExponent - 1, so E is this or one more.
    int exponent = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398119521)) + 1;
    if (exponent <= kMaxDecimalPower && magnitude >= powerOfTen(exponent)) {
        ++exponent;
    }
    return exponent;
}

// magnitude x 10^n in extended, for the n that decimal exponents call for.
long double scaleByPowerOfTen(long double magnitude, int n) {
    if (n <= kMaxDecimalPower) {
        return magnitude * powerOfTen(n);
    }
    return (magnitude * kPowerScale) * scaledPowerOfTen(n);
}

std::uint64_t nearestInteger(long double value) {
    return static_cast<std::uint64_t>(std::rint(value));
}

// The 18-digit integer D1..D18 of step 3; adjusts the exponent when rounding reached 10^18.
std::uint64_t eighteenDigits(long double magnitude, int& exponent) {
    std::uint64_t digits = nearestInteger(scaleByPowerOfTen(magnitude, 18 - exponent));
    if (digits >= kTenTo18) {
        const std::uint64_t quotient = digits / 10;
        const std::uint64_t remainder = digits % 10;
        const bool roundUp = remainder > 5 || (remainder == 5 && (quotient & 1) != 0);
        digits = quotient + (roundUp ? 1 : 0);
        ++exponent;
    } else if (digits < kTenTo17) {
        // Only reachable if the exponent estimate overshot; redo one decade lower.
        --exponent;
        digits = nearestInteger(scaleByPowerOfTen(magnitude, 18 - exponent));
    }
    return digits;
}

void storeDigits(DecimalDigits& out, std::uint64_t value, int count) {
    while (count > 0 && value % 10 == 0) {
        value /= 10;
        --count;
    }
    out.count = static_cast<std::uint8_t>(count);
    for (int i = count - 1; i >= 0; --i) {
        out.digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

} // namespace

DecimalDigits toDecimalDigits(long double value, int precision, int decimals) noexcept {
    DecimalDigits out;
    if (std::isnan(value)) {
        out.kind = DecimalDigits::Kind::NaN;
        return out;
    }
    if (std::isinf(value)) {
        out.kind = DecimalDigits::Kind::Infinity;
        out.negative = std::signbit(value);
        return out;
    }
    if (std::fpclassify(value) != FP_NORMAL) {
        return out; // zero or subnormal
    }
    const long double magnitude = std::fabs(value);
    int exponent = decimalExponent(magnitude);
    std::uint64_t digits = eighteenDigits(magnitude, exponent);

    const int kept = std::min(exponent + decimals, precision);
    if (kept < 0) {
        return out;
    }
    int count = 18;
    if (kept < 18) {
        const std::uint64_t divisor = tenTo(18 - kept);
        std::uint64_t head = digits / divisor;
        if (digits % divisor >= divisor / 2) {
            ++head;
        }
        count = kept;
        if (head == tenTo(kept)) {
            head = 1;
            count = 1;
            ++exponent;
        }
        digits = head;
    }
    storeDigits(out, digits, count);
    if (out.count == 0) {
        return out;
    }
    out.exponent = static_cast<std::int16_t>(exponent);
    out.negative = std::signbit(value);
    return out;
}

} // namespace stepatt
