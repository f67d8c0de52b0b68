#include "calc/fixed_text.h"

#include "calc/decimal_digits.h"
#include "calc/decimal_expansion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace stepatt {

namespace {

constexpr int kPrecision = 18;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

// Writes the `count` digits of `head` to `digits`, two at a time.
void writeDigits(char* digits, std::uint64_t head, int count) {
    int end = count;
    while (end >= 2) {
        const auto pair = static_cast<std::size_t>(head % 100) * 2;
        head /= 100;
        end -= 2;
        digits[end] = kDigitPairs[pair];
        digits[end + 1] = kDigitPairs[pair + 1];
    }
    if (end == 1) {
        digits[0] = static_cast<char>('0' + head);
    }
}

char* writeZeros(char* out, int count) {
    if (count <= 0) {
        return out;
    }
    std::memset(out, '0', static_cast<std::size_t>(count));
    return out + count;
}

char* writeSome(char* out, const char* digits, int count) {
    if (count <= 0) {
        return out;
    }
    std::memcpy(out, digits, static_cast<std::size_t>(count));
    return out + count;
}

// Infinities, not-a-number and the scientific form of 10^18 and more.
std::size_t writeUnusual(char* text, long double value, int decimals, std::string_view mark) {
    const DecimalDigits d = toDecimalDigits(value, kPrecision, decimals);
    std::string out;
    if (d.kind == DecimalDigits::Kind::NaN) {
        out = "NAN";
    } else if (d.kind == DecimalDigits::Kind::Infinity) {
        out = d.negative ? "-INF" : "INF";
    } else {
        out = d.negative ? "-" : "";
        out += d.digits[0];
        if (d.count > 1) {
            out += mark;
            out.append(d.digits + 1, d.count - 1);
        }
        out += 'E';
        out += std::to_string(d.exponent - 1);
    }
    std::memcpy(text, out.data(), out.size());
    return out.size();
}

} // namespace

std::size_t writeFixedText(char* text, long double value, int decimals, std::string_view mark) {
    // Classified from the bits: the x87 compare and examine sequences stall far longer.
    const unsigned bits = detail::signAndExponent(value);
    const unsigned biased = bits & detail::kExponentMask;
    if (biased == detail::kExponentMask) {
        return writeUnusual(text, value, decimals, mark); // infinity or not-a-number
    }
    RoundedDigits rounded;
    if (biased != 0) { // zero and subnormal values give no digits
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
    const int count = rounded.count;
    const int exponent = count > 0 ? rounded.exponent : 0;
    if (exponent > kPrecision) {
        return writeUnusual(text, value, decimals, mark);
    }
    char digits[18];
    writeDigits(digits, rounded.head, count);

    char* out = text;
    if (count > 0 && (bits & detail::kSignMask) != 0) {
        *out++ = '-';
    }
    // Integer part: the first `exponent` digits, "0" past the last one; "0" alone below 1.
    if (exponent <= 0) {
        *out++ = '0';
    } else {
        out = writeSome(out, digits, std::min(exponent, count));
        out = writeZeros(out, exponent - count);
    }
    if (decimals > 0) {
        std::memcpy(out, mark.data(), mark.size());
        out += mark.size();
        // Decimals: -exponent zeros below 0.1, then the digits that follow, then zeros.
        const int leadingZeros = std::min(std::max(-exponent, 0), decimals);
        out = writeZeros(out, leadingZeros);
        const int first = std::max(exponent, 0);
        const int taken = std::min(count - first, decimals - leadingZeros);
        out = writeSome(out, digits + first, taken);
        out = writeZeros(out, decimals - leadingZeros - std::max(taken, 0));
    }
    return static_cast<std::size_t>(out - text);
}

} // namespace stepatt
