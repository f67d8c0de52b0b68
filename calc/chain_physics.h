// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/level.h"

#include <optional>
#include <span>
#include <vector>

namespace stepatt {

// What the finished chain does at the top of each resistor, driven from a source of no
// impedance into the input end, the load (when there is one) across the tap: one entry per
// resistor of `standardOhm` (the chain's standard values, ground end first). With
// T the chain's total and S the sum up to and including the resistor, both summed from the
// ground end as the run sums them, and P = S x RL / (S + RL) with the load RL, else P = S:
// actual dB 20 log10(P / (P + T - S)), output S (T - S) / T, input (T - S) + P. A value
// without meaning for a degenerate chain (a total of 0, say) is an infinity or NaN; no fault
// is raised and the caller's floating-point state stays as it was.
std::vector<Level> tapPhysics(std::span<const long double> standardOhm,
                              std::optional<long double> loadOhm);

} // namespace stepatt
