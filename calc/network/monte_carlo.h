// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/network.h"

#include <stop_token>

namespace stepatt::network {

// The Monte Carlo of any network, one entry per position: `settings.trials` pairs of channels,
// every part of both drawn uniformly from its band, each of a two-part value's on its own. Trial
// n draws physical part i (P of them, in the order of parts(), a pair's first before its
// second) from element nP + i of the SplitMix64 sequence that starts from the seed, its high 32
// bits for the left channel and its low 32 bits for the right, each u = bits / 2^32 making the
// value standard x (1 - t + 2 t u), as the series chain's analysis draws them. The
// spread is the nearest-rank 95th percentile of |level - actual level| over both channels of
// every pair, the match that of |left - right|; both exact, for any number of threads (0: one
// per core). A position whose level is no output at all (a mute) has figures of 0. Stopped
// early, the analysis comes back Cancelled. Throws ToleranceInputError for settings or parts
// it cannot take.
ToleranceAnalysis networkMonteCarlo(const Network& network, const Surroundings& surroundings,
                                    const ToleranceSettings& settings, int threads,
                                    std::stop_token stop);

} // namespace stepatt::network
