// SPDX-License-Identifier: GPL-3.0-or-later
// ParseFloatText on any text, with each decimal mark: it either gives a finite value close to
// the number written, or throws EConvertError with the text in its message, and either way
// leaves the floating-point state as it found it. The recalculation's FloatTextMemo gives the
// same value or the same failure, whether it parses the text or serves it from what it kept.
#include "calc/float_faults.h"
#include "calc/text/float_parse.h"
#include "calc/text/float_text_memo.h"
#include "fuzz_input.h"
#include "tests/support/checks/float_state.h"

#include <cmath>
#include <optional>

using namespace stepatt;
using stepatt::fuzz::fail;
using stepatt::fuzz::printable;

namespace {

// The number as the field's syntax reads it, before any arithmetic.
struct Syntax {
    bool negative = false;
    std::string integer, fraction;
    long exponent = 0;
};

// The syntax alone, written independently of the parser: spaces, sign, digits with an
// optional mark, an optional exponent of at most four digits' worth, spaces.
std::optional<Syntax> readSyntax(std::string_view text, std::string_view mark) {
    Syntax s;
    std::size_t i = 0;
    auto isDigit = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        s.negative = text[i++] == '-';
    }
    while (isDigit(i)) {
        s.integer += text[i++];
    }
    bool hasMark = text.substr(i).starts_with(mark);
    if (hasMark) {
        i += mark.size();
        while (isDigit(i)) {
            s.fraction += text[i++];
        }
    }
    if (s.integer.empty() && !hasMark) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i++] == '-';
        }
        while (isDigit(i)) {
            if (s.exponent >= 500) {
                return std::nullopt;
            }
            s.exponent = s.exponent * 10 + (text[i++] - '0');
        }
        if (negativeExponent) {
            s.exponent = -s.exponent;
        }
    }
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return s;
}

// Decimal magnitudes past which the extended range (about 1.19e4932) may overflow, or
// subnormal results lose their digits: the parser may refuse or round there, nowhere else.
constexpr long kRangeEdge = 4930;

struct Magnitudes {
    long significantDigits; // of the integer formed by all mantissa digits
    long power;             // exponent - fraction digits
    long value;             // the value lies below 10^value
};

Magnitudes magnitudesOf(const Syntax& s) {
    std::string digits = s.integer + s.fraction;
    std::size_t first = digits.find_first_not_of('0');
    long significant = first == std::string::npos ? 0 : long(digits.size() - first);
    long power = s.exponent - long(s.fraction.size());
    return {significant, power, significant + power};
}

void checkValue(const Syntax& s, long double value, std::string_view text) {
    if (!std::isfinite(value)) {
        fail("non-finite result for " + printable(text));
    }
    if (value != 0 && std::signbit(value) != s.negative) {
        fail("wrong sign for " + printable(text));
    }
    Magnitudes m = magnitudesOf(s);
    if (m.significantDigits == 0) {
        if (value != 0) {
            fail("non-zero result for the zero text " + printable(text));
        }
        return;
    }
    if (std::labs(m.power) > kRangeEdge || std::labs(m.value) > kRangeEdge ||
        m.significantDigits > kRangeEdge) {
        return;
    }
    std::string plain =
        (s.negative ? "-" : "") + s.integer + "." + s.fraction + "e" + std::to_string(s.exponent);
    long double expected = std::strtold(plain.c_str(), nullptr);
    if (std::fabs(value - expected) > 1e-13L * std::fabs(expected)) {
        fail("value of " + printable(text) + " is off");
    }
}

// Reads the text twice after another one, so that the second read comes from what the memo
// kept, and fails unless every read gives the plain parse's value or failure.
void checkMemo(std::string_view text, std::string_view mark,
               const std::optional<long double>& value) {
    FloatTextMemo memo;
    memo.parseIgnoringInexact("1", mark);
    for (int read = 0; read < 2; ++read) {
        std::optional<long double> memoValue;
        try {
            memoValue = memo.parseIgnoringInexact(text, mark);
        } catch (const EConvertError&) {
        }
        if (memoValue.has_value() != value.has_value() ||
            (value && (*memoValue != *value || std::signbit(*memoValue) != std::signbit(*value)))) {
            fail("the memo reads " + printable(text) + " otherwise than a parse");
        }
    }
    checks::clearFloatFlags();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    std::string_view mark = fuzz::decimalMarkFor(input.byte());
    std::string_view text = input.rest();
    std::optional<Syntax> syntax = readSyntax(text, mark);

    checks::clearFloatFlags();
    checks::FloatState before = checks::captureFloatState();
    std::optional<long double> value;
    try {
        value = ParseFloatText(text, mark);
    } catch (const EConvertError& e) {
        // what() is a C string: it can show the message only up to a NUL in the text.
        std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
        if (e.what() != expected.substr(0, expected.find('\0'))) {
            fail("EConvertError message " + printable(e.what()) + " for " + printable(text));
        }
    } catch (const std::exception& e) {
        fail(std::string("unexpected exception ") + e.what() + " for " + printable(text));
    }
    if (std::string problem = checks::floatStateProblem(before); !problem.empty()) {
        fail(problem + "after parsing " + printable(text));
    }
    checks::clearFloatFlags();
    checkMemo(text, mark, value);

    if (!syntax) {
        if (value) {
            fail("accepted the malformed text " + printable(text));
        }
        return 0;
    }
    if (value) {
        checkValue(*syntax, *value, text);
    } else {
        Magnitudes m = magnitudesOf(*syntax);
        bool mayOverflow =
            m.significantDigits > kRangeEdge || m.value > kRangeEdge || m.power > kRangeEdge;
        if (!mayOverflow) {
            fail("refused the well-formed text " + printable(text));
        }
    }
    checks::clearFloatFlags();
    return 0;
}
