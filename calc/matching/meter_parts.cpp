// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/meter_parts.h"

#include "calc/design/value_text.h"
#include "calc/text/plain_number.h"

#include <algorithm>
#include <cmath>

namespace stepatt::matching {
namespace {

// Two values are one nominal value within this, relative, as the matching has them.
constexpr long double kSameValue = 1e-9L;

// The bound scales with b alone, so against 4700 a value may be off by 4.7e-6 ohm, and against 0
// nothing but an exact 0 matches.
bool sameValue(long double a, long double b) {
    return std::fabs(a - b) <= kSameValue * std::fabs(b);
}

// Without a tolerance every reading passes. With one, the bound is a fraction of the nominal, not
// of the reading, and its ends count: 0.01 of 4700 admits 4653 to 4747.
bool withinTolerance(long double measuredOhm, long double nominalOhm,
                     const std::optional<long double>& tolerance) {
    return !tolerance || std::fabs(measuredOhm - nominalOhm) <= *tolerance * nominalOhm;
}

std::vector<long double> distinctValues(std::span<const long double> designOhm) {
    std::vector<long double> values(designOhm.begin(), designOhm.end());
    std::ranges::sort(values);
    // std::unique compares neighbours only, so the sort above has to come first. It also gives the
    // ascending order that valueNeeds() passes on.
    values.erase(std::unique(values.begin(), values.end(), sameValue), values.end());
    return values;
}

} // namespace

std::vector<long double> nominalCandidates(std::span<const long double> designOhm,
                                           long double tolerance, long double measuredOhm) {
    std::vector<long double> near;
    for (const long double value : distinctValues(designOhm)) {
        if (withinTolerance(measuredOhm, value, tolerance)) {
            near.push_back(value);
        }
    }
    // The distance is relative to the candidate: a reading of 102 is 2 ohms from both 100 and 104,
    // but 104 comes first (0.0192 against 0.02). Ties stay in ascending order.
    std::ranges::stable_sort(near, {}, [measuredOhm](long double value) {
        return std::fabs(measuredOhm - value) / value;
    });
    return near;
}

std::string resistorCode(long double ohms) {
    // builderOhmsText() gives the three digits as plain ohms: "4700", "49.9", "0.1".
    const std::string plain = design::builderOhmsText(ohms);
    // The rounded text is read back so that the letter fits the digits shown: 999.9 rounds to 1000
    // and becomes "1k", not "1000R".
    const long double value = readDecimal(plain).value_or(ohms);
    struct Multiplier {
        long double scale;
        char letter;
    };
    constexpr Multiplier kMultipliers[] = {{1e9L, 'G'}, {1e6L, 'M'}, {1e3L, 'k'}, {1, 'R'}};
    for (const Multiplier& multiplier : kMultipliers) {
        // R takes whatever is left, values below one ohm included: 0.1 gives "0.1" and then "0R1".
        if (value >= multiplier.scale || multiplier.letter == 'R') {
            std::string digits = design::builderOhmsText(value / multiplier.scale);
            const std::size_t point = digits.find('.');
            if (point == std::string::npos) {
                return digits + multiplier.letter;
            }
            digits[point] = multiplier.letter;
            return digits;
        }
    }
    return plain;
}

std::string nextMeterLabel(std::string_view prefix, long double nominalOhm,
                           std::span<const MeasuredPart> parts) {
    // The closing "-" belongs to the stem, so "A1k-" does not match a label such as "A1k5-2".
    const std::string stem = std::string(prefix) + resistorCode(nominalOhm) + "-";
    int highest = 0;
    for (const MeasuredPart& part : parts) {
        if (part.label.starts_with(stem)) {
            // A label whose rest is no whole number is passed over. Gaps are not filled: after 1
            // and 4 comes 5.
            const auto number =
                readWholeNumber<int>(std::string_view(part.label).substr(stem.size()));
            highest = number && *number > highest ? *number : highest;
        }
    }
    return stem + std::to_string(highest + 1);
}

std::vector<ValueNeed> valueNeeds(std::span<const long double> designOhm, int channels,
                                  std::span<const MeasuredPart> parts,
                                  const std::optional<long double>& tolerance) {
    std::vector<ValueNeed> needs;
    for (const long double value : distinctValues(designOhm)) {
        const auto ofValue = [value](long double ohm) { return sameValue(ohm, value); };
        const auto perChannel = std::ranges::count_if(designOhm, ofValue);
        // A part is assigned by its nominal value and then judged by its measured one, so a part
        // out of tolerance is not counted, here or for another value.
        const auto usable = std::ranges::count_if(parts, [&](const MeasuredPart& part) {
            return ofValue(part.nominalOhm) &&
                   withinTolerance(part.measuredOhm, part.nominalOhm, tolerance);
        });
        needs.push_back({value, static_cast<int>(perChannel) * channels, static_cast<int>(usable)});
    }
    return needs;
}

} // namespace stepatt::matching
