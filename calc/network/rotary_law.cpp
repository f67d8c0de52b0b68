// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/rotary_law.h"

#include "calc/extended_math.h"
#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/text/float_parse.h"

#include <cmath>
#include <string>

namespace stepatt::network {
namespace {

// Turns a switch's law, either equal steps or a list of taps, into attenuations in dB, and turns
// dB into the voltage ratios from which the relay network computes its resistors and targets.
std::vector<long double> equalSteps(const UniformLaw& law, std::string_view mark) {
    if (law.steps < 1) {
        throw InputError("a rotary switch needs at least one step below its top, not " +
                         std::to_string(law.steps));
    }
    long double stepDb = 0;
    try {
        stepDb = ParseFloatText(law.dbText, mark);
    } catch (const EConvertError& error) {
        throw InputError(error.what());
    }
    // Written negated so that NaN fails too; the product is the deepest position, so if it is
    // finite every shallower one is.
    if (!(stepDb > 0) || !std::isfinite(stepDb * law.steps)) {
        throw InputError("the step must be a number of dB above 0, not '" +
                         std::string(law.dbText) + "'");
    }
    std::vector<long double> positions;
    // Counting down, 3 steps of 2 dB give 6, 4, 2, 0; multiplying avoids the rounding error a
    // running sum would gather.
    for (int k = law.steps; k >= 0; --k) {
        positions.push_back(static_cast<long double>(k) * stepDb);
    }
    return positions;
}

} // namespace

std::vector<long double> rotaryLawDb(const ChainLaw& law, std::string_view mark) {
    if (const auto* uniform = std::get_if<UniformLaw>(&law)) {
        return equalSteps(*uniform, mark);
    }
    const std::span<const long double> taps = std::get<TapLaw>(law).tapDb;
    if (std::string problem = tapListProblem(taps); !problem.empty()) {
        throw InputError(problem);
    }
    if (taps.size() < 2) {
        throw InputError("a rotary switch needs at least one tap below its top");
    }
    // Copies the taps in reverse, so 0, 3, 10 returns as 10, 3, 0.
    return {taps.rbegin(), taps.rend()};
}

long double ratioOfDb(long double db) {
    // 20 dB gives 0.1, and 0 dB gives 1.
    return std::exp(-(kLn10 * db / 20.0L));
}

} // namespace stepatt::network
