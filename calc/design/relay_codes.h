// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/network_analysis.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace stepatt::design {

// A code's relay mask as the relays see it: bit i for section i + 1, the highest section
// first ("00010011"), and in hexadecimal ("0x13").
std::string binaryMask(std::size_t code, int sections);
std::string hexMask(std::size_t code, int sections);

// What the table of codes adds to each code: the step from the code before (none for code 0)
// and whether the level falls there as it should (code 0 does).
struct CodeSteps {
    std::vector<std::optional<long double>> stepDb;
    std::vector<bool> monotonic;
};
CodeSteps codeSteps(const std::vector<network::PositionFigures>& codes);

// Where the worst error is, the steps' range in size, and the codes whose level does not fall.
struct RelaySummary {
    long double worstErrorDb = 0; // in size
    std::size_t worstCode = 0;
    long double smallestStepDb = 0;
    long double largestStepDb = 0;
    std::vector<std::size_t> nonMonotonic;
};
RelaySummary relaySummary(const std::vector<network::PositionFigures>& codes,
                          const CodeSteps& steps);

} // namespace stepatt::design
