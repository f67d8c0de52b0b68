// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/meter_reading.h"

#include "calc/text/control_characters.h"
#include "calc/text/plain_number.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace stepatt::matching {
namespace {

// Turns one line of meter output into a typed reading, or into nothing where the line does not
// have the expected shape. parseMeterLine() cuts off the channel name, splits the rest at spaces
// and takes the first word as the number and the second as the unit. Anything that is not plain
// ohms is returned as another quantity, before the unit's prefix is looked at. For ohms the
// prefix's power of ten and the number of decimals give both the value and the size of one display
// count. The helpers work on views into the caller's line, and only the quantity text is copied.
constexpr std::string_view kOhmSign = "\u2126";    // what sigrok writes
constexpr std::string_view kGreekOmega = "\u03a9"; // what a copy may turn it into
constexpr std::string_view kMicroSign = "\u00b5";

struct Prefix {
    std::string_view text;
    int exponent = 0;
};

// The whole text before the ohm sign is compared, so the order of the entries does not matter, "m"
// and "M" stay apart, and the empty entry stands for plain ohms.
constexpr std::array<Prefix, 10> kPrefixes{{{"f", -15},
                                            {"p", -12},
                                            {"n", -9},
                                            {kMicroSign, -6},
                                            {"m", -3},
                                            {"", 0},
                                            {"k", 3},
                                            {"M", 6},
                                            {"G", 9},
                                            {"T", 12}}};

// Runs of spaces count as one separator and give no empty words. The views point into the given
// text and are valid only as long as it is.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        text.remove_prefix(start);
        const std::size_t end = text.find(' ');
        found.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    return found;
}

// The number as "%.*f" writes it: its decimals, or nothing for any other text.
std::optional<int> decimalsOf(std::string_view number) {
    if (number.starts_with('-')) {
        number.remove_prefix(1);
    }
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    const auto allDigits = [](std::string_view digits) {
        return digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Digits are required on both sides of a point, so "5." and ".5" are refused, and a second
    // point fails as a non-digit among the decimals. "4.702" gives 3 and "47" gives 0.
    if (whole.empty() || !allDigits(whole) || !allDigits(decimals) ||
        (point != std::string_view::npos && decimals.empty())) {
        return std::nullopt;
    }
    return static_cast<int>(decimals.size());
}

bool isOhms(std::string_view unit) {
    return unit.ends_with(kOhmSign) || unit.ends_with(kGreekOmega);
}

// The power of ten of the prefix before Ω; nothing for one sigrok never writes.
std::optional<int> ohmExponent(std::string_view unit) {
    // The two signs differ in length in UTF-8 (three bytes and two), so the right one has to be
    // cut off. The unit must have passed isOhms(), since anything but the first sign is taken to
    // end in the second.
    const std::size_t sign = unit.ends_with(kOhmSign) ? kOhmSign.size() : kGreekOmega.size();
    const std::string_view prefix = unit.substr(0, unit.size() - sign);
    for (const Prefix& known : kPrefixes) {
        if (known.text == prefix) {
            return known.exponent;
        }
    }
    return std::nullopt;
}

bool isInfinity(std::string_view number) {
    return number == "inf" || number == "-inf";
}

// The text after the number, without the spaces around it.
std::string_view afterNumber(std::string_view text, std::string_view number) {
    // The number is the first word of the text, so the first match is the word itself.
    text.remove_prefix(text.find(number) + number.size());
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

} // namespace

std::optional<MeterReading> parseMeterLine(std::string_view line) {
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    // The first ": " ends the channel name. A line that starts with it has no channel and is
    // refused below.
    const std::size_t colon = line.find(": ");
    if (line.size() > kMaxMeterLineBytes || controlCharacterIn(line, "").has_value() ||
        colon == 0 || colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view reading = line.substr(colon + 2);
    const std::vector<std::string_view> fields = words(reading);
    if (fields.empty()) {
        return std::nullopt;
    }
    const std::string_view number = fields.front();
    const std::optional<int> decimals = decimalsOf(number);
    // Passes decimals and the two infinities. "nan" and the words of a message stop here.
    if (!decimals && !isInfinity(number)) {
        return std::nullopt;
    }
    const std::vector<std::string_view> quantity(fields.begin() + 1, fields.end());
    bool otherMode = false;
    for (const std::string_view flag : quantity) {
        otherMode = otherMode || flag == "DIODE" || flag == "REL";
    }
    // This comes before the prefix check, so a unit such as "V" gives a reading and not nothing.
    // "0.512 V DIODE" returns "V DIODE", and a bare number returns an empty quantity.
    if (quantity.empty() || !isOhms(quantity.front()) || otherMode) {
        return MeterReading{ReadingKind::OtherQuantity, 0, 0,
                            std::string(afterNumber(reading, number))};
    }
    const std::optional<int> exponent = ohmExponent(quantity.front());
    if (!exponent) {
        return std::nullopt;
    }
    // Both signs of infinity give the same positive one. Past this point the number has decimals,
    // because the infinities were the only ones let through without.
    if (isInfinity(number)) {
        return MeterReading{
            ReadingKind::OpenCircuit, std::numeric_limits<long double>::infinity(), 0, {}};
    }
    // The exponent is added to the text, so "4.702" with k is read once as "4.702e3" and no
    // multiplication adds a rounding of its own.
    const std::string scale = "e" + std::to_string(*exponent);
    const std::optional<long double> ohm = readDecimal(std::string(number) + scale);
    // One count is the prefix's power of ten less the decimals: 0.47 with M gives 1e4, so a step
    // of the last digit is 10000 ohms.
    const std::optional<long double> count =
        readDecimal("1e" + std::to_string(*exponent - *decimals));
    // The exponents can leave the range of the type: an infinite value or a count that came out as
    // 0 is refused.
    if (!ohm || !count || !std::isfinite(*ohm) || !(*count > 0)) {
        return std::nullopt;
    }
    return MeterReading{ReadingKind::Resistance, *ohm, *count, {}};
}

} // namespace stepatt::matching
