// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/calc/reference_core.h"

#include "calc/extended_math.h"
#include "calc/float_faults.h"
#include "calc/text/decimal_mark.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace stepatt::reference {

// Works out the whole resistor report by a plain route of its own: recalculate parses the dB text,
// rounds with roundToSeries and prints through field, fixedText and convert. The floating-point
// flags are state shared by all of it, tested by recalculate after its steps. So powerOfTen, which
// parses "1e" and the exponent to get the nearest extended value, puts the saved environment back,
// and an overflow or underflow there leaves no flag behind. It keeps its results in a static map
// without a lock, so calls have to come from one thread.
long double powerOfTen(int n) {
    static std::map<int, long double> known;
    const auto found = known.find(n);
    if (found != known.end()) {
        return found->second;
    }
    std::fenv_t saved;
    std::fegetenv(&saved);
    const std::string text = "1e" + std::to_string(n);
    const long double power = std::strtold(text.c_str(), nullptr);
    std::fesetenv(&saved);
    known.emplace(n, power);
    return power;
}

long double roundToSeries(long double x, Series series) {
    // Written as a negation so that NaN is returned unchanged too, along with values below 1 and
    // negative ones.
    if (!(x >= 1.0L)) {
        return x;
    }
    // The value is split into a decade and a mantissa, and the mantissa is matched by absolute
    // distance: 209 is 2.09 in decade 2, nearer to 2.0 than to 2.2, which gives 200.
    const auto decade = static_cast<std::int64_t>(std::trunc(log10Extended(x)));
    const long double scale = decadeScale(decade);
    const long double mantissa = x / scale;
    long double bestDistance = 100.0L;
    long double chosen = 0.0L;
    const auto scan = [&](const auto& table) {
        for (const long double entry : table) {
            const long double distance = std::fabs(mantissa - entry);
            // The strict comparison keeps the earlier entry when two are equally near.
            if (bestDistance > distance) {
                bestDistance = distance;
                chosen = entry;
            }
        }
    };
    if (series == Series::E96) {
        scan(E96Table);
    } else {
        scan(E24Table);
    }
    return chosen * scale;
}

namespace {

// |v| x 10^n with 10^n the nearest extended value, also where 10^n itself overflows.
long double scaled(long double magnitude, int n) {
    // For a tiny magnitude the power can lie beyond the extended range although the product does
    // not. With n at 4937, 1e100 goes into the magnitude first and 10 to the power of 4837
    // remains.
    if (n > 4900) {
        return scaled(magnitude * 1e100L, n - 100);
    }
    return magnitude * powerOfTen(n);
}

// The value is 0.digits times 10 to the exponent: 51.19 is held as "5119" with exponent 2.
struct Digits {
    std::string digits; // no trailing zeros; empty for zero
    int exponent = 0;
    bool negative = false;
};

// Takes the value to an integer of 18 digits and rounds that in decimal to the places asked for.
// Zero, subnormal, infinite and NaN values return empty digits, as does a value that rounds to
// zero, so none of these carries a sign.
Digits convert(long double value, int precision, int decimals) {
    Digits out;
    if (std::fpclassify(value) != FP_NORMAL) {
        return out;
    }
    const long double magnitude = std::fabs(value);
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    // The logarithm gives just a first guess. The two loops settle the exponent so that the
    // magnitude lies from 10 to the exponent less one up to, but not including, 10 to the
    // exponent: 51.19 starts at 1 and ends at 2.
    while (magnitude >= powerOfTen(exponent)) {
        ++exponent;
    }
    while (magnitude < powerOfTen(exponent - 1)) {
        --exponent;
    }
    auto integer = static_cast<std::uint64_t>(std::rint(scaled(magnitude, 18 - exponent)));
    // Rounding can reach 10 to the power of 18, one digit too many; the digit is dropped and the
    // exponent takes it up.
    if (integer >= 1000000000000000000ULL) {
        integer = static_cast<std::uint64_t>(std::rint(static_cast<long double>(integer) / 10));
        ++exponent;
    }
    std::string digits = std::to_string(integer);
    // For 51.19 with one decimal, 2 plus 1 digits are kept. A negative count means that the value
    // lies too far below the last place to round up to it: 0.0004 with two decimals gives -1.
    const int kept = std::min(exponent + decimals, precision);
    if (kept < 0) {
        return out;
    }
    if (kept < 18) {
        // The first dropped digit decides, and a 5 rounds away from zero. With no digit kept this
        // still works: 0.006 at two decimals rounds up to a lone 1, printed as 0.01.
        const bool up = digits[static_cast<std::size_t>(kept)] >= '5';
        digits.resize(static_cast<std::size_t>(kept));
        if (up) {
            int i = kept - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            // All kept digits were nines: 9.996 at two decimals turns from "999" into "1" with the
            // exponent raised from 1 to 2, which prints as 10.00.
            if (i < 0) {
                digits.assign(1, '1');
                ++exponent;
            } else {
                ++digits[static_cast<std::size_t>(i)];
            }
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    if (digits.empty()) {
        return out;
    }
    out.digits = digits;
    out.exponent = exponent;
    out.negative = std::signbit(value);
    return out;
}

// Indexes outside the stored digits read as zeros, which supplies the zeros after the decimal mark
// as well as the trailing ones that convert removed.
char digitAt(const Digits& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size())
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
}

} // namespace

std::string fixedText(long double value, int decimals) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    const Digits d = convert(value, 18, decimals);
    std::string text = d.negative ? "-" : "";
    // More than 18 digits before the mark switch to exponent form, where decimals no longer
    // counts. The exponent drops by one because one digit moves in front of the mark.
    if (d.exponent > 18) {
        text += d.digits.substr(0, 1);
        if (d.digits.size() > 1) {
            text += DecimalMark() + d.digits.substr(1);
        }
        return text + "E" + std::to_string(d.exponent - 1);
    }
    if (d.exponent <= 0) {
        text += '0';
    }
    for (int i = 0; i < d.exponent; ++i) {
        text += digitAt(d, i);
    }
    if (decimals > 0) {
        text += DecimalMark();
        for (int i = 0; i < decimals; ++i) {
            // For 0.05 the exponent is -1, so the indexes are -1 and 0 and give "0" and "5".
            text += digitAt(d, d.exponent + i);
        }
    }
    return text;
}

long double parseFloatText(std::string_view text) {
    const auto invalid = [&] {
        return EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    };
    std::size_t pos = 0;
    const auto skipSpaces = [&] {
        while (pos < text.size() && text[pos] == ' ') {
            ++pos;
        }
    };
    const auto isDigit = [&] { return pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; };
    skipSpaces();
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos++] == '-';
    }
    std::fenv_t saved;
    // Clears the flags, so that the test near the end sees those of this parse alone; the caller's
    // flags return before a throw.
    std::feholdexcept(&saved);
    long double mantissa = 0.0L;
    long long fraction = 0;
    const std::size_t start = pos;
    for (; isDigit(); ++pos) {
        mantissa = mantissa * 10 + (text[pos] - '0');
    }
    if (text.substr(pos, DecimalMark().size()) == DecimalMark()) {
        // Digits after the mark join the same mantissa and are merely counted: "2.5" becomes 25
        // with a scale of -1, so one division does the rounding.
        for (pos += DecimalMark().size(); isDigit(); ++pos, ++fraction) {
            mantissa = mantissa * 10 + (text[pos] - '0');
        }
    }
    bool valid = pos > start;
    long long exponent = 0;
    if (valid && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        const bool minus = pos < text.size() && text[pos] == '-';
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
            ++pos;
        }
        // Stops once the exponent reaches 500, so it cannot grow past four digits; a digit still
        // left, as in "1e12345", makes the text invalid.
        for (; isDigit() && exponent < 500; ++pos) {
            exponent = exponent * 10 + (text[pos] - '0');
        }
        valid = !isDigit();
        exponent = minus ? -exponent : exponent;
    }
    skipSpaces();
    valid = valid && pos == text.size();
    const long long scale = exponent - fraction;
    long double value = mantissa;
    if (valid && mantissa != 0 && scale > 0) {
        // Beyond 4932 the power itself is not finite. The mantissa is at least 1 here, so the two
        // factors force an overflow, which the flag test below turns into a refusal.
        value = scale > 4932 ? mantissa * 1e4932L * 1e4932L
                             : mantissa * powerOfTen(static_cast<int>(scale));
    } else if (valid && mantissa != 0 && scale < 0) {
        long long remaining = -scale;
        // The division is split because the power must stay representable: a scale of -5000
        // divides by 10 to the 68 first and then to the 4932.
        while (remaining > 4932) {
            const long long part = std::min<long long>(remaining - 4932, 4932);
            value /= powerOfTen(static_cast<int>(part));
            remaining -= part;
        }
        value /= powerOfTen(static_cast<int>(remaining));
    }
    // Underflow is left out of the test, so a text too small for the type is accepted as zero or
    // nearly so.
    valid = valid && std::fetestexcept(FE_OVERFLOW | FE_INVALID) == 0;
    std::fesetenv(&saved);
    if (!valid) {
        throw invalid();
    }
    return negative ? -value : value;
}

namespace {

std::string field(long double value, int width, int decimals) {
    std::string text = fixedText(value, decimals);
    std::size_t characters = 0;
    for (const char c : text) {
        // Counts characters, not bytes: UTF-8 continuation bytes are skipped, so a decimal mark of
        // several bytes does not upset the column.
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return std::string(characters < static_cast<std::size_t>(width) ? width - characters : 0, ' ') +
           text;
}

} // namespace

Report recalculate(const RecalcInputs& inputs) {
    Report report;
    clearFloatFaults();
    // Widened to 64 bits before the product, which could exceed 32 bits.
    const long double totalOhms = static_cast<long double>(std::int64_t{inputs.total} * 1000);
    long double factTotal = 0.0L;
    long double maxError = 0.0L;
    for (std::int32_t stepIndex = inputs.steps; stepIndex >= 0; --stepIndex) {
        const long double stepDb = parseFloatText(inputs.dbText);
        const long double ratio =
            std::exp(-(kLn10 * static_cast<long double>(stepIndex) * stepDb / 20.0L));
        raiseFloatFaults();
        // Subtracts the standard values placed so far, so this resistor makes up for their
        // rounding.
        const long double desired = totalOhms * ratio - factTotal;
        raiseFloatFaults();
        const long double real = roundToSeries(desired, inputs.series);
        raiseFloatFaults();
        // Added before the output, so a pass whose output is dropped still counts in the sum.
        factTotal = factTotal + real;
        raiseFloatFaults();
        const long double error = desired == 0.0L ? 0.0L : (real - desired) / desired * 100.0L;
        raiseFloatFaults();
        if (!(maxError >= std::fabs(error))) {
            maxError = std::fabs(error);
        }
        const long double tapDb = log10Extended(factTotal / totalOhms) * 20.0L;
        // A sum of 0 makes the logarithm fault, and a total of 0 the division. Both cost this pass
        // its line and points, and the flags are cleared so that the next pass does not stop on
        // them.
        if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
            clearFloatFaults();
            continue;
        }
        const char* label = inputs.series == Series::E96 ? "E96" : "E24";
        report.lines.push_back(field(desired, 10, 2) + ";  " + label + ": " + field(real, 10, 2) +
                               ", " + field(error, 6, 2) + "%;  " + field(tapDb, 6, 1) + "dB");
        // A coordinate beyond double's range fails its point and skips the rest of the pass.
        const double x = static_cast<double>(inputs.steps - stepIndex);
        const double desiredY = static_cast<double>(desired);
        const double realY = static_cast<double>(real);
        // The line is already stored at this point and stays. The conversion to double has set the
        // overflow flag, which must be cleared before the next pass tests it.
        if (std::isinf(desiredY)) {
            clearFloatFaults();
            continue;
        }
        report.points.push_back({0, x, desiredY});
        if (std::isinf(realY)) {
            clearFloatFaults();
            continue;
        }
        report.points.push_back({1, x, realY});
        report.points.push_back({2, x, static_cast<double>(error)});
    }
    report.lines.push_back("");
    report.lines.push_back("Max Error: " + field(maxError, 6, 2) + "%");
    report.lines.push_back("Fact Total: " + field(factTotal, 10, 2));
    return report;
}

} // namespace stepatt::reference
