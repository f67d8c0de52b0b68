// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/chain_law.h"

#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/text/float_parse.h"
#include "calc/text/number_text.h"

#include <cmath>

namespace stepatt {

namespace {

std::string shown(long double value) {
    return GeneralText(value, ".");
}

std::string entryName(std::size_t index) {
    return "tap " + std::to_string(index + 1);
}

} // namespace

std::string tapListProblem(std::span<const long double> taps) {
    if (taps.empty()) {
        return "the tap list is empty";
    }
    for (std::size_t i = 0; i < taps.size(); ++i) {
        if (!std::isfinite(taps[i])) {
            return entryName(i) + " is not a finite number";
        }
    }
    if (taps[0] != 0.0L) {
        return "the tap list must start at 0 dB, not at " + shown(taps[0]);
    }
    for (std::size_t i = 1; i < taps.size(); ++i) {
        if (!(taps[i] > taps[i - 1])) {
            return entryName(i) + " (" + shown(taps[i]) + " dB) is not above " + entryName(i - 1) +
                   " (" + shown(taps[i - 1]) + " dB)";
        }
    }
    return {};
}

std::vector<long double> parseTapList(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        throw InputError("the tap list is empty");
    }
    std::vector<long double> taps;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view entry =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        try {
            taps.push_back(ParseFloatText(entry, "."));
        } catch (const EConvertError&) {
            throw InputError(entryName(taps.size()) + " ('" + std::string(entry) +
                             "') is not a number");
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    if (std::string problem = tapListProblem(taps); !problem.empty()) {
        throw InputError(problem);
    }
    return taps;
}

} // namespace stepatt
