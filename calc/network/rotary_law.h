// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/chain_law.h"

#include <string_view>
#include <vector>

namespace stepatt::network {

// The attenuation of every position of a rotary switch below its top, deepest first (the
// designer's position 1) and 0 dB last: equal steps give Steps + 1 positions at k x dB, the dB
// text read once with `mark`; a list of taps gives one position per entry. Throws InputError
// naming what is wrong: a step that is not a number or not above 0, fewer than two positions.
std::vector<long double> rotaryLawDb(const ChainLaw& law, std::string_view mark);

// 10^(-A/20), the voltage ratio of A dB, as the recalculation forms it.
long double ratioOfDb(long double db);

} // namespace stepatt::network
