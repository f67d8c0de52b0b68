// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_pipeline.h"

#include <optional>
#include <string>

namespace stepatt::design {

// Whether CSV and JSON, which write doubles, write `value` as the figure it is: 0, an infinity
// and NaN stand for themselves (a mute position's level, the roll-off of an output of 0 Ω), any
// other value must lie in the double's normal range, where it keeps its digits.
bool doubleHolds(long double value);

// The first figure of a designed network, its parts' values and its positions' figures, that
// the double cannot hold, in words: "R1's desired value is 1.2e-995 ohms". Nothing when every
// figure fits, as the design limits make sure of; the series chain's TOTAL STEPS DB_TEXT, which
// keep the window's rules, can reach beyond them.
std::optional<std::string> figureBeyondDouble(const WorkedDesign& design);

} // namespace stepatt::design
