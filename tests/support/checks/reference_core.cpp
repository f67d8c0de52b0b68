// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/checks/reference_core.h"

#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/text/decimal_mark.h" // isSingleCharacter

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace stepatt::reference {

// Computes the resistor chain and its report with plain, direct arithmetic, along with the number
// formatting and parsing this needs. A run checks its inputs, then takes the taps from the ground
// end: each pass derives the ideal sum up to its tap, rounds the part still missing to the series
// and adds it to a running total that later passes build on. The formatter and the parser share a
// cache of powers of ten, filled with the floating-point environment saved and restored so that a
// lookup leaves no exception flag behind. tapPhysics works separately, from finished resistor
// values.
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

long double roundToSeries(long double x, const SeriesTable& series) {
    // The negated comparison also lets NaN through unchanged, along with zero, negative values and
    // those below 1.
    if (!(x >= 1.0L)) {
        return x;
    }
    const auto decade = static_cast<std::int64_t>(std::trunc(log10Extended(x)));
    const long double scale = decadeScale(decade);
    const long double mantissa = x / scale;
    long double bestDistance = 100.0L;
    long double chosen = 0.0L;
    for (const long double entry : series.decade) {
        const long double distance = std::fabs(mantissa - entry);
        // The comparison is strict, so of two entries equally far away the earlier one in the
        // table stays chosen.
        if (bestDistance > distance) {
            bestDistance = distance;
            chosen = entry;
        }
    }
    return chosen * scale;
}

namespace {

// |v| x 10^n with 10^n the nearest extended value, also where 10^n itself overflows.
long double scaled(long double magnitude, int n) {
    // The smallest normal values, near 3.4e-4932, need a factor of 10^4949, which is beyond the
    // extended range. Taking 10^100 into the magnitude first leaves a factor of 10^4849.
    if (n > 4900) {
        return scaled(magnitude * 1e100L, n - 100);
    }
    return magnitude * powerOfTen(n);
}

struct Digits {
    std::string digits; // no trailing zeros; empty for zero
    int exponent = 0;
    bool negative = false;
};

Digits convert(long double value, int precision, int decimals) {
    Digits out;
    // Zero and subnormal values come out with no digits and are printed as zero; the caller deals
    // with NaN and infinity beforehand.
    if (std::fpclassify(value) != FP_NORMAL) {
        return out;
    }
    const long double magnitude = std::fabs(value);
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    // The logarithm gives a first estimate. The two loops settle it so that 10^(exponent-1) <=
    // magnitude < 10^exponent; 1000 starts at 3 and ends at 4.
    while (magnitude >= powerOfTen(exponent)) {
        ++exponent;
    }
    while (magnitude < powerOfTen(exponent - 1)) {
        --exponent;
    }
    auto integer = static_cast<std::uint64_t>(std::rint(scaled(magnitude, 18 - exponent)));
    // Rounding can reach 10^18, which has 19 digits; one digit goes and the exponent rises, so
    // that the text below has 18.
    if (integer >= 1000000000000000000ULL) {
        integer = static_cast<std::uint64_t>(std::rint(static_cast<long double>(integer) / 10));
        ++exponent;
    }
    std::string digits = std::to_string(integer);
    // The count of digits to keep may be zero, and the first digit then still decides: at two
    // decimals 0.005 has exponent -2, keeps none, rounds up and becomes 0.01. For 0.0004 the count
    // is -1 and the result is zero.
    const int kept = std::min(exponent + decimals, precision);
    if (kept < 0) {
        return out;
    }
    if (kept < 18) {
        const bool up = digits[static_cast<std::size_t>(kept)] >= '5';
        digits.resize(static_cast<std::size_t>(kept));
        if (up) {
            int i = kept - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i < 0) {
                // All kept digits were nines: 9.996 at two decimals keeps "999", which turns into
                // "1" with exponent 2, hence 10.00.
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
    // The sign is not set on this way out, so -0.001 at two decimals prints as 0.00.
    if (digits.empty()) {
        return out;
    }
    out.digits = digits;
    out.exponent = exponent;
    out.negative = std::signbit(value);
    return out;
}

// Positions outside the stored digits read as zero. That restores the stripped trailing zeros and
// supplies those after the mark: 0.05 has exponent -1, so its decimals are read at indices -1 and
// 0.
char digitAt(const Digits& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size())
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
}

} // namespace

std::string fixedText(long double value, int decimals, std::string_view mark) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    const Digits d = convert(value, 18, decimals);
    std::string text = d.negative ? "-" : "";
    // 10^18 is the first value with exponent 19, so it is written "1E18", while smaller ones stay
    // plain.
    if (d.exponent > 18) {
        text += d.digits.substr(0, 1);
        if (d.digits.size() > 1) {
            text += std::string(mark) + d.digits.substr(1);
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
        text += mark;
        for (int i = 0; i < decimals; ++i) {
            text += digitAt(d, d.exponent + i);
        }
    }
    return text;
}

long double parseFloatText(std::string_view text, std::string_view mark) {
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
    // Saves the caller's flags and starts with none raised, so the test at the end sees this
    // conversion alone. The environment is restored before any exception is thrown.
    std::feholdexcept(&saved);
    long double mantissa = 0.0L;
    long long fraction = 0;
    const std::size_t start = pos;
    for (; isDigit(); ++pos) {
        mantissa = mantissa * 10 + (text[pos] - '0');
    }
    if (!mark.empty() && text.substr(pos, mark.size()) == mark) {
        for (pos += mark.size(); isDigit(); ++pos, ++fraction) {
            mantissa = mantissa * 10 + (text[pos] - '0');
        }
    }
    // Something must have been taken after the sign, so an empty text or a lone "-" is refused.
    bool valid = pos > start;
    long long exponent = 0;
    if (valid && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        const bool minus = pos < text.size() && text[pos] == '-';
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
            ++pos;
        }
        // Reading stops once the exponent reaches 500, and a digit still left makes the text
        // invalid: "1E4999" gets through this loop, "1E5000" does not.
        for (; isDigit() && exponent < 500; ++pos) {
            exponent = exponent * 10 + (text[pos] - '0');
        }
        valid = !isDigit();
        exponent = minus ? -exponent : exponent;
    }
    skipSpaces();
    valid = valid && pos == text.size();
    // The digits were read as one whole number, so the decimals come off the exponent: "1.25E3" is
    // 125 with scale 1, which gives 1250.
    const long long scale = exponent - fraction;
    long double value = mantissa;
    if (valid && mantissa != 0 && scale > 0) {
        // The mantissa is at least 1 here, so the double product is certain to overflow, and the
        // flag test below then refuses the text.
        value = scale > 4932 ? mantissa * 1e4932L * 1e4932L
                             : mantissa * powerOfTen(static_cast<int>(scale));
    } else if (valid && mantissa != 0 && scale < 0) {
        long long remaining = -scale;
        while (remaining > 4932) {
            // Divides in parts because 10^n does not fit beyond 4932: for 5000 it divides by 10^68
            // first and then by 10^4932. Underflow is not tested, so a tiny number is accepted as
            // whatever remains of it.
            const long long part = std::min<long long>(remaining - 4932, 4932);
            value /= powerOfTen(static_cast<int>(part));
            remaining -= part;
        }
        value /= powerOfTen(static_cast<int>(remaining));
    }
    valid = valid && std::fetestexcept(FE_OVERFLOW | FE_INVALID) == 0;
    std::fesetenv(&saved);
    if (!valid) {
        throw invalid();
    }
    return negative ? -value : value;
}

namespace {

std::string field(long double value, int width, int decimals, std::string_view mark) {
    std::string text = fixedText(value, decimals, mark);
    std::size_t characters = 0;
    for (const char c : text) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return std::string(characters < static_cast<std::size_t>(width) ? width - characters : 0, ' ') +
           text;
}

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

bool faulted() {
    return std::fetestexcept(kFaults) != 0;
}

// The first rule broken decides the message. The dB text of a uniform law is not looked at here;
// it is parsed during the passes.
void validate(const RecalcInputs& inputs) {
    const auto refuse = [](const std::string& why) { throw InputError(why); };
    if (inputs.series == nullptr) {
        refuse("no series given");
    }
    if (!isSingleCharacter(inputs.decimalMark)) {
        refuse("the decimal mark is not one character");
    }
    if (!std::isfinite(inputs.totalOhm)) {
        refuse("the total is not a finite number");
    }
    if (inputs.loadOhm && !(*inputs.loadOhm > 0.0L && std::isfinite(*inputs.loadOhm))) {
        refuse("the load must be a positive number of ohms");
    }
    if (inputs.loadOhm && !(inputs.totalOhm > 0.0L)) {
        refuse("a load needs a positive total");
    }
    if (const auto* law = std::get_if<TapLaw>(&inputs.law)) {
        const auto taps = law->tapDb;
        // A tap list starts at exactly 0 dB and rises strictly, so duplicates are refused.
        bool valid = !taps.empty() && taps[0] == 0.0L;
        for (std::size_t i = 1; valid && i < taps.size(); ++i) {
            valid = std::isfinite(taps[i]) && taps[i] > taps[i - 1];
        }
        if (!valid) {
            refuse("not a tap list");
        }
    }
}

// One tap of the chain: where A stands in the exponent, its target and its chart position.
struct Tap {
    long double exponent;
    long double targetDb;
    int step;
};

} // namespace

Report recalculate(const RecalcInputs& inputs, Report* partial) {
    // Refused inputs throw before the report is reset, so the caller's partial report stays
    // untouched. After that it is filled as the run proceeds and keeps what was reached if an
    // exception ends the run.
    validate(inputs);
    const FloatEnvironmentScope environment;
    Report local;
    Report& report = partial ? *partial : local;
    report = {};
    const long double rt = inputs.totalOhm;
    const auto& series = *inputs.series;
    const std::string_view mark = inputs.decimalMark;

    // The taps in the order the run takes them, from the ground end. The dB text of a uniform
    // law is read at every pass, before anything else of that pass.
    std::vector<std::string_view> dbTexts;
    std::vector<long double> indices;
    std::vector<long double> attenuations;
    if (const auto* uniform = std::get_if<UniformLaw>(&inputs.law)) {
        // Counts down to and including 0, so 23 steps make 24 passes; a negative number makes
        // none.
        for (std::int32_t k = uniform->steps; k >= 0; --k) {
            indices.push_back(static_cast<long double>(k));
        }
    } else {
        const auto taps = std::get<TapLaw>(inputs.law).tapDb;
        for (std::size_t i = taps.size(); i-- > 0;) {
            attenuations.push_back(taps[i]);
        }
    }
    const std::size_t count = indices.empty() ? attenuations.size() : indices.size();
    for (std::size_t pass = 0; pass < count; ++pass) {
        clearFloatFaults();
        Tap tap{};
        tap.step = static_cast<int>(pass);
        if (!indices.empty()) {
            const long double stepDb =
                parseFloatText(std::get<UniformLaw>(inputs.law).dbText, mark);
            // The ratio 10^(-dB/20) is written as an exponential: index 10 at 2 dB is 20 dB, with
            // an exponent of about -2.3026 and a ratio of 0.1.
            tap.exponent = -(kLn10 * indices[pass] * stepDb / 20.0L);
            // Subtracting from zero gives the 0 dB tap a positive zero, where a unary minus would
            // give -0.
            tap.targetDb = 0.0L - indices[pass] * stepDb;
        } else {
            tap.exponent = -(kLn10 * attenuations[pass] / 20.0L);
            tap.targetDb = 0.0L - attenuations[pass];
        }
        raiseFloatFaults();
        const long double a = std::exp(tap.exponent);
        raiseFloatFaults();
        long double idealSum = 0.0L;
        if (inputs.loadOhm) {
            const long double rl = *inputs.loadOhm;
            // With the load in parallel to the lower part S, the wanted ratio a leads to a*S^2 +
            // b*S - a*rt*rl = 0. The positive root is written with b + root below the line, which
            // avoids subtracting nearly equal numbers when b is positive. For a = 1 it gives S =
            // rt.
            const long double b = rl - a * rt;
            const long double root = std::sqrt(b * b + 4.0L * a * a * rt * rl);
            idealSum = 2.0L * a * rt * rl / (b + root);
        } else {
            idealSum = rt * a;
        }
        raiseFloatFaults();
        // Measured from the sum of the parts already rounded, so each part makes up for earlier
        // rounding: with ideal sums 10.4 and 20.8 and a first part of 10, the second aims at 10.8.
        const long double desired = idealSum - report.factTotal;
        raiseFloatFaults();
        const long double real = roundToSeries(desired, series);
        raiseFloatFaults();
        report.factTotal = report.factTotal + real;
        raiseFloatFaults();
        // Stored ahead of the guarded output, so a pass whose row is dropped still contributes its
        // resistor, total and error.
        report.standardOhm.push_back(real);
        const long double error = desired == 0.0L ? 0.0L : (real - desired) / desired * 100.0L;
        raiseFloatFaults();
        if (!(report.maxError >= std::fabs(error))) {
            report.maxError = std::fabs(error);
        }

        // The guarded output: a fault drops the rest of this pass.
        const long double s = report.factTotal;
        long double tapDb = 0.0L;
        if (inputs.loadOhm) {
            // The lower part in parallel with the load; rt - s is what remains above the tap,
            // taken from the nominal total.
            const long double p = s * *inputs.loadOhm / (s + *inputs.loadOhm);
            tapDb = log10Extended(p / (p + rt - s)) * 20.0L;
        } else {
            tapDb = log10Extended(s / rt) * 20.0L;
        }
        if (faulted()) {
            clearFloatFaults();
            continue;
        }
        const ChainRow row{tap.step, desired, real, error, tap.targetDb, tapDb};
        report.rows.push_back(row);
        report.lines.push_back(field(desired, 10, 2, mark) + ";  " + std::string(series.name) +
                               ": " + field(real, 10, 2, mark) + ", " + field(error, 6, 2, mark) +
                               "%;  " + field(tapDb, 6, 1, mark) + "dB");
        // A coordinate beyond double's range fails its point and skips the rest of the pass.
        const auto x = static_cast<double>(tap.step);
        const long double values[] = {desired, real, error};
        const ChartSeries kinds[] = {ChartSeries::Desired, ChartSeries::Standard,
                                     ChartSeries::Error};
        for (int i = 0; i < 3; ++i) {
            const auto y = static_cast<double>(values[i]);
            if (std::isinf(y)) {
                break;
            }
            report.points.push_back({kinds[i], x, y});
        }
        // Narrowing to double can raise flags, and after the last pass no other pass would clear
        // them.
        clearFloatFaults();
    }
    // These three lines close the report even when there was no pass.
    report.lines.push_back("");
    report.lines.push_back("Max Error: " + field(report.maxError, 6, 2, mark) + "%");
    report.lines.push_back("Fact Total: " + field(report.factTotal, 10, 2, mark));
    return report;
}

std::vector<Level> tapPhysics(std::span<const long double> standardOhm,
                              std::optional<long double> loadOhm) {
    const FloatEnvironmentScope environment;
    std::vector<long double> sums;
    long double s = 0.0L;
    for (const long double value : standardOhm) {
        s = s + value;
        sums.push_back(s);
    }
    // Levels here refer to the sum of the actual resistors, where recalculate uses the nominal
    // total, so the last tap comes out at a ratio of 1. With no resistors the result is empty and
    // the zero is not divided by.
    const long double t = sums.empty() ? 0.0L : sums.back();
    std::vector<Level> taps;
    for (const long double below : sums) {
        const long double p = loadOhm ? below * *loadOhm / (below + *loadOhm) : below;
        Level tap;
        tap.actualDb = log10Extended(p / (p + t - below)) * 20.0L;
        // Seen from the tap, the parts below and above it are in parallel: 2500 of 10000 ohms
        // gives 2500 x 7500 / 10000 = 1875. The load is not included.
        tap.outputOhm = below * (t - below) / t;
        tap.inputOhm = (t - below) + p;
        taps.push_back(tap);
    }
    return taps;
}

} // namespace stepatt::reference
