// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stepatt {

// Equal steps, as the window has them: Steps + 1 resistors, the tap k steps from the input end
// at k x StepDb dB, the dB-per-step text read anew at every pass (none for negative Steps).
struct UniformLaw {
    std::int32_t steps = 27;
    std::string_view dbText = "2";
};

// The attenuation A of every tap in dB, from the input end: 0 first, then strictly increasing.
// One resistor per entry; entry A takes the place of StepIndex x StepDb.
struct TapLaw {
    std::span<const long double> tapDb;
};

using ChainLaw = std::variant<UniformLaw, TapLaw>;

// Empty when `taps` is a list a TapLaw takes, else what is wrong, naming the entry (counted
// from 1).
std::string tapListProblem(std::span<const long double> taps);

// Reads a tap list such as "0,1,2,4,6,10,20": numbers with "." as decimal point, separated by
// commas, spaces around them allowed. Throws InputError naming the entry that is not a number
// or breaks the order.
std::vector<long double> parseTapList(std::string_view text);

} // namespace stepatt
