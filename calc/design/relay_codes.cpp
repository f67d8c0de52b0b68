// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/relay_codes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stepatt::design {

// Writes relay codes as masks and derives the step figures of a code table. codeSteps() compares
// each code's level with the one before, and relaySummary() condenses the same table and those
// steps, so both must come from the same codes.
std::string binaryMask(std::size_t code, int sections) {
    std::string text;
    for (int bit = sections - 1; bit >= 0; --bit) {
        text += (code >> bit) & 1 ? '1' : '0';
    }
    return text;
}

std::string hexMask(std::size_t code, int sections) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Rounds up to whole hex digits: 5 sections need (5 + 3) / 4 = 2 digits, so code 19 gives
    // "0x13".
    for (int digit = (sections + 3) / 4 - 1; digit >= 0; --digit) {
        text += kDigits[(code >> (4 * digit)) & 0xF];
    }
    return "0x" + text;
}

CodeSteps codeSteps(const std::vector<network::PositionFigures>& codes) {
    // Code 0 has no predecessor, so its entry is preset and index equals code in both lists.
    CodeSteps steps{{std::nullopt}, {true}};
    for (std::size_t code = 1; code < codes.size(); ++code) {
        const long double step = codes[code].level.actualDb - codes[code - 1].level.actualDb;
        steps.stepDb.push_back(step);
        steps.monotonic.push_back(step < 0);
    }
    return steps;
}

RelaySummary relaySummary(const std::vector<network::PositionFigures>& codes,
                          const CodeSteps& steps) {
    RelaySummary summary;
    summary.smallestStepDb = std::numeric_limits<long double>::infinity();
    for (std::size_t code = 0; code < codes.size(); ++code) {
        // The strict comparison keeps the lowest code when errors tie.
        if (std::fabs(codes[code].deviationDb) > summary.worstErrorDb) {
            summary.worstErrorDb = std::fabs(codes[code].deviationDb);
            summary.worstCode = code;
        }
        if (code > 0) {
            // A falling level counts as a positive size; a rise of 0.1 dB counts as -0.1, so the
            // smallest step can be negative.
            const long double size = -*steps.stepDb[code];
            summary.smallestStepDb = std::min(summary.smallestStepDb, size);
            summary.largestStepDb = std::max(summary.largestStepDb, size);
            if (!steps.monotonic[code]) {
                summary.nonMonotonic.push_back(code);
            }
        }
    }
    // Without any step the infinity used as starting value would remain.
    if (codes.size() < 2) {
        summary.smallestStepDb = 0;
    }
    return summary;
}

} // namespace stepatt::design
