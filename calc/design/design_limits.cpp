// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_limits.h"

#include "calc/design/extended_text.h"

namespace stepatt::design {

// Checks values against ranges and puts those ranges into words, with zero handled apart from the
// range. A parameter's row is first turned into a number or count range, so the check and the text
// rest on the same bounds.
bool sourceAllowed(long double ohms) {
    return parameterAllows(network::kSourceParameter, ohms);
}

bool parameterAllows(const network::Parameter& parameter, long double value) {
    // Zero may lie below the range: a source of 0 passes although the range starts at 1e-6. NaN
    // fails both tests.
    return (parameter.zeroAllowed && value == 0) || inRange(value, numberRange(parameter));
}

std::string parameterRangeText(const network::Parameter& parameter) {
    const std::string range = parameter.type == network::ParameterType::WholeNumber
                                  ? rangeText(countRange(parameter))
                                  : rangeText(numberRange(parameter));
    return parameter.zeroAllowed ? "0 or " + range : range;
}

bool inRange(long double value, const NumberRange& range) {
    if (range.exclusive) {
        // Both ends are refused: a tolerance of exactly 0 does not pass. NaN fails here too.
        return value > range.lowest && value < range.highest;
    }
    return value >= range.lowest && value <= range.highest; // false for NaN
}

bool inRange(std::int64_t value, const CountRange& range) {
    return value >= range.lowest && value <= range.highest;
}

std::string rangeText(const NumberRange& range) {
    if (range.exclusive) {
        return "above " + shortestText(range.lowest) + " and below " + shortestText(range.highest);
    }
    return "from " + shortestText(range.lowest) + " to " + shortestText(range.highest);
}

std::string rangeText(const CountRange& range) {
    return "from " + std::to_string(range.lowest) + " to " + std::to_string(range.highest);
}

} // namespace stepatt::design
