#include "calc/float_parse.h"

#include "calc/decimal_mark.h"
#include "calc/decimal_powers.h"
#include "calc/float_faults.h"

#include <algorithm>
#include <cfenv>
#include <string>

namespace stepatt {

namespace {

constexpr int kExponentCap = 500;

struct Scanned {
    bool valid = false;
    bool negative = false;
    long double mantissa = 0.0L; // every digit, as one integer
    long long scale = 0;         // exponent minus the count of fraction digits
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void skipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
}

// Accumulates the digits at `pos` into `mantissa`; returns how many were taken.
long long takeDigits(std::string_view text, std::size_t& pos, long double& mantissa) {
    long long count = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        mantissa = mantissa * 10.0L + static_cast<long double>(text[pos] - '0');
        ++pos;
        ++count;
    }
    return count;
}

// Reads the optional exponent; false when a digit is left over past the cap.
bool takeExponent(std::string_view text, std::size_t& pos, long long& exponent) {
    if (pos >= text.size() || (text[pos] != 'E' && text[pos] != 'e')) {
        return true;
    }
    ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    while (pos < text.size() && isDigit(text[pos]) && value < kExponentCap) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos < text.size() && isDigit(text[pos])) {
        return false;
    }
    exponent = negative ? -value : value;
    return true;
}

Scanned scan(std::string_view text) {
    Scanned result;
    std::size_t pos = 0;
    skipSpaces(text, pos);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        result.negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    takeDigits(text, pos, result.mantissa);
    long long fractionDigits = 0;
    const std::string& mark = DecimalMark();
    if (text.substr(pos, mark.size()) == mark) {
        pos += mark.size();
        fractionDigits = takeDigits(text, pos, result.mantissa);
    }
    if (pos == mantissaStart) {
        return result;
    }
    long long exponent = 0;
    if (!takeExponent(text, pos, exponent)) {
        return result;
    }
    skipSpaces(text, pos);
    result.valid = pos == text.size();
    result.scale = exponent - fractionDigits;
    return result;
}

// mantissa x 10^scale; a negative scale divides, so that a text of decimal digits gives the
// correctly rounded quotient.
long double applyScale(long double mantissa, long long scale) {
    if (scale == 0 || mantissa == 0.0L) {
        return mantissa;
    }
    if (scale > 0) {
        if (scale > kMaxDecimalPower) {
            return mantissa * powerOfTen(kMaxDecimalPower) * powerOfTen(kMaxDecimalPower);
        }
        return mantissa * powerOfTen(static_cast<int>(scale));
    }
    // Beyond the largest power the small part goes first, so that only the last division can
    // round into the subnormal range.
    long double result = mantissa;
    long long remaining = -scale;
    while (remaining > kMaxDecimalPower) {
        const long long part = std::min<long long>(remaining - kMaxDecimalPower, kMaxDecimalPower);
        result /= powerOfTen(static_cast<int>(part));
        remaining -= part;
    }
    return result / powerOfTen(static_cast<int>(remaining));
}

} // namespace

long double ParseFloatText(std::string_view text) {
    // The usual case: no trap enabled and no fault flag pending, so only the flags that the
    // parse itself raises need undoing. Otherwise the whole environment is set aside. The
    // parse is inline extended arithmetic, so the extended flags tell all.
    const int callerFlags = extendedFlags();
    const bool isolate = !floatTrapsMasked() || (callerFlags & (FE_OVERFLOW | FE_INVALID)) != 0;
    std::fenv_t callerState;
    if (isolate) {
        std::feholdexcept(&callerState);
    }
    const Scanned scanned = scan(text);
    long double value = 0.0L;
    bool valid = scanned.valid;
    if (valid) {
        value = applyScale(scanned.mantissa, scanned.scale);
        pinValue(value);
        valid = (extendedFlags() & (FE_OVERFLOW | FE_INVALID)) == 0;
    }
    if (isolate) {
        std::fesetenv(&callerState);
    } else if (const int raised = extendedFlags() & ~callerFlags; raised != 0) {
        std::feclearexcept(raised);
    }
    if (!valid) {
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    }
    return scanned.negative ? -value : value;
}

} // namespace stepatt
