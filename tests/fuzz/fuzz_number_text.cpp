// SPDX-License-Identifier: GPL-3.0-or-later
// FixedText, GeneralText and FormatPattern on any 80-bit bit pattern (NaN payloads,
// subnormals, pseudo-denormals, unnormals, pseudo-infinities), any count of decimals 0..18
// any field width up to 255 and decimal marks of one to four bytes: the text has the shape of its
// form, reads back to the value, and the conversion leaves the floating-point state as it found it.
#include "calc/text/number_text.h"
#include "fuzz_input.h"
#include "tests/support/checks/float_state.h"
#include "tests/support/checks/number_shape.h"
#include "tests/support/checks/report_shape.h"

#include <array>
#include <cmath>

using namespace stepatt;
using stepatt::fuzz::fail;
using stepatt::fuzz::printable;

namespace {

// What an 80-bit pattern is to the x87 unit. "Unsupported" encodings (an exponent other than
// zero with the explicit integer bit clear) are invalid operands there.
enum class Encoding { Zero, Subnormal, PseudoDenormal, Normal, Infinity, NaN, Unsupported };

struct Bits {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};

Encoding classify(const Bits& bits) {
    unsigned exponent = bits.signAndExponent & 0x7fff;
    bool integerBit = bits.significand >> 63;
    std::uint64_t fraction = bits.significand & ~(std::uint64_t(1) << 63);
    if (exponent == 0) {
        if (integerBit) {
            return Encoding::PseudoDenormal;
        }
        return fraction == 0 ? Encoding::Zero : Encoding::Subnormal;
    }
    if (!integerBit) {
        return Encoding::Unsupported;
    }
    if (exponent == 0x7fff) {
        return fraction == 0 ? Encoding::Infinity : Encoding::NaN;
    }
    return Encoding::Normal;
}

std::string describe(const Bits& bits, int decimals) {
    char text[80];
    std::snprintf(text, sizeof text, "value bits %04x:%016llx, decimals %d",
                  unsigned(bits.signAndExponent), static_cast<unsigned long long>(bits.significand),
                  decimals);
    return text;
}

std::string zeroText(int decimals, std::string_view mark) {
    return decimals == 0 ? "0" : "0" + std::string(mark) + std::string(decimals, '0');
}

void checkFloatState(const checks::FloatState& before, const std::string& what) {
    if (std::string problem = checks::floatStateProblem(before); !problem.empty()) {
        fail(problem + "after " + what);
    }
    checks::clearFloatFlags();
}

// The text for a value whose encoding decides it alone.
void checkSpecialText(Encoding encoding, bool negative, const std::string& text,
                      const std::string& expectedZero, const std::string& what) {
    std::string expected;
    if (encoding == Encoding::Infinity) {
        expected = negative ? "-INF" : "INF";
    } else if (encoding == Encoding::NaN || encoding == Encoding::Unsupported) {
        expected = "NAN";
    } else if (encoding == Encoding::Zero || encoding == Encoding::Subnormal) {
        expected = expectedZero;
    }
    if (!expected.empty() && text != expected) {
        fail(printable(text) + " instead of " + printable(expected) + " for " + what);
    }
}

// A finite normal value's text must read back to it within its rounding.
void checkReadsBack(long double value, const std::string& text, std::string_view mark,
                    long double tolerance, const std::string& what) {
    long double back = checks::readNumber(text, mark);
    if (std::isinf(back) && std::fabs(value) > 1e4931L) {
        return; // rounded up past the largest finite value
    }
    if (!(std::fabs(back - value) <= tolerance)) {
        fail(printable(text) + " does not read back for " + what);
    }
}

std::string padded(const std::string& text, int width) {
    std::size_t length = checks::characterCount(text);
    return length < std::size_t(width) ? std::string(width - length, ' ') + text : text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    Bits bits{};
    input.bytes(&bits.significand, 8);
    input.bytes(&bits.signAndExponent, 2);
    int decimals = input.byte() % 19;
    std::uint8_t widthByte = input.byte();
    std::uint8_t precisionByte = input.byte();
    const std::string_view mark = fuzz::decimalMarkFor(input.byte());

    long double value = 0;
    std::memcpy(&value, &bits, 10);
    Encoding encoding = classify(bits);
    bool negative = bits.signAndExponent >> 15;
    std::string what = describe(bits, decimals) + ", mark " + printable(mark);

    checks::clearFloatFlags();
    checks::FloatState before = checks::captureFloatState();
    std::string fixed = FixedText(value, decimals, mark);
    checkFloatState(before, "FixedText of " + what);
    std::string general = GeneralText(value, mark);
    checkFloatState(before, "GeneralText of " + what);

    if (!checks::isFixedText(fixed, decimals, mark)) {
        fail("malformed FixedText " + printable(fixed) + " for " + what);
    }
    if (!checks::isGeneralText(general, mark)) {
        fail("malformed GeneralText " + printable(general) + " for " + what);
    }
    checkSpecialText(encoding, negative, fixed, zeroText(decimals, mark), "FixedText of " + what);
    checkSpecialText(encoding, negative, general, "0", "GeneralText of " + what);
    if (encoding == Encoding::Normal) {
        long double magnitude = std::fabs(value);
        long double fixedTolerance =
            magnitude >= 1e18L
                ? 2e-17L * magnitude
                : 0.5L * std::pow(10.0L, -decimals) * (1 + 1e-15L) + magnitude * 1e-17L;
        checkReadsBack(value, fixed, mark, fixedTolerance, "FixedText of " + what);
        checkReadsBack(value, general, mark, 1e-14L * magnitude, "GeneralText of " + what);
        checks::clearFloatFlags();
    }

    // One directive of every width and precision, between literal text and "%%".
    int width = widthByte; // 0: no width
    std::string directive = "%" + (width ? std::to_string(width) : "");
    int expectedDecimals = 2;
    switch (precisionByte % 3) {
    case 0:
        break;
    case 1:
        directive += ".";
        expectedDecimals = 0;
        break;
    default:
        int precision = (precisionByte / 3) % 26;
        directive += "." + std::to_string(precision);
        expectedDecimals = precision <= 18 ? precision : 2;
    }
    directive += (precisionByte & 0x80) ? "F" : "f";
    std::array<long double, 1> values{value};
    std::string filled = FormatPattern("<" + directive + "%%>", values, mark);
    checkFloatState(before, "FormatPattern " + directive + " of " + what);
    std::string expected = "<" + padded(FixedText(value, expectedDecimals, mark), width) + "%>";
    checks::clearFloatFlags();
    if (filled != expected) {
        fail("FormatPattern " + directive + " gave " + printable(filled) + " for " + what);
    }

    // The report's own resistor pattern with the value in every field.
    std::array<long double, 4> four{value, value, value, value};
    std::string line = FormatPattern("%10f;  E24: %10F, %6.2f%%;  %6.1fdB", four, mark);
    checkFloatState(before, "the resistor pattern of " + what);
    if (!checks::readResistorLine(line, mark)) {
        fail("malformed resistor line " + printable(line) + " for " + what);
    }
    return 0;
}
