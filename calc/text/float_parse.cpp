// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/float_parse.h"

#include "calc/float_faults.h"
#include "calc/text/decimal_powers.h"

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <string>

namespace stepatt {

namespace {

constexpr int kExponentCap = 500;

struct Scanned {
    bool valid = false;
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    long long scale = 0; // exponent minus the count of fraction digits
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void skipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
}

// The run of decimal digits at `pos`.
std::string_view takeDigits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    return text.substr(start, pos - start);
}

// All digits, of the integer and the fraction part alike, as one integer in extended (times
// ten plus the digit, digit by digit).
long double accumulate(const Scanned& scanned) {
    const std::size_t count = scanned.integerDigits.size() + scanned.fractionDigits.size();
    if (count <= 19) {
        // Every step is exact below 10^19 < 2^64, so integer arithmetic gives the same value.
        std::uint64_t mantissa = 0;
        for (const std::string_view digits : {scanned.integerDigits, scanned.fractionDigits}) {
            for (const char digit : digits) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
            }
        }
        return static_cast<long double>(mantissa);
    }
    long double mantissa = 0.0L;
    for (const std::string_view digits : {scanned.integerDigits, scanned.fractionDigits}) {
        for (const char digit : digits) {
            mantissa = mantissa * 10.0L + static_cast<long double>(digit - '0');
        }
    }
    return mantissa;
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

Scanned scan(std::string_view text, std::string_view mark) {
    Scanned result;
    std::size_t pos = 0;
    skipSpaces(text, pos);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        result.negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    result.integerDigits = takeDigits(text, pos);
    if (!mark.empty() && text.substr(pos, mark.size()) == mark) {
        pos += mark.size();
        result.fractionDigits = takeDigits(text, pos);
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
    result.scale = exponent - static_cast<long long>(result.fractionDigits.size());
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

// No fault can arise: the digits form an exact integer below 10^19, and the scale is an exact
// power of ten, so the result lies between 10^-27 and 10^46.
bool cannotFault(const Scanned& scanned) {
    constexpr int kExactPower = 27;
    return scanned.integerDigits.size() + scanned.fractionDigits.size() <= 19 &&
           scanned.scale >= -kExactPower && scanned.scale <= kExactPower;
}

[[noreturn]] void throwInvalidText(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

template <bool KeepInexact> long double parse(std::string_view text, std::string_view mark) {
    const Scanned scanned = scan(text, mark);
    if (!scanned.valid) {
        throwInvalidText(text);
    }
    long double value = 0.0L;
    if (cannotFault(scanned) && floatTrapsMasked()) {
        // Only the inexact flag can come up. Reading the flags waits for the unit to settle,
        // so it is done only for callers that keep that flag.
        const bool callerInexact = KeepInexact && (extendedFlags() & FE_INEXACT) != 0;
        value = applyScale(accumulate(scanned), scanned.scale);
        if constexpr (KeepInexact) {
            pinValue(value);
            if (!callerInexact && (extendedFlags() & FE_INEXACT) != 0) {
                std::feclearexcept(FE_INEXACT);
            }
        }
    } else {
        // The caller's flags and settings are set aside, and the parse's own flags decide.
        std::fenv_t callerState;
        std::feholdexcept(&callerState);
        value = applyScale(accumulate(scanned), scanned.scale);
        pinValue(value);
        const bool faulted = (extendedFlags() & (FE_OVERFLOW | FE_INVALID)) != 0;
        std::fesetenv(&callerState);
        if (faulted) {
            throwInvalidText(text);
        }
    }
    return scanned.negative ? -value : value;
}

} // namespace

long double ParseFloatText(std::string_view text, std::string_view mark) {
    return parse<true>(text, mark);
}

long double parseFloatTextIgnoringInexact(std::string_view text, std::string_view mark) {
    return parse<false>(text, mark);
}

} // namespace stepatt
