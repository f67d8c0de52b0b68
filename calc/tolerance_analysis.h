// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/float_faults.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace stepatt {

inline constexpr long double kMaxTolerance = 0.5L; // exclusive, as 0 is
inline constexpr long double kMaxTolerancePercent = kMaxTolerance * 100;
inline constexpr std::int64_t kMinTrials = 100;
inline constexpr std::int64_t kMaxTrials = 10'000'000;

// A tolerance given in percent, as a fraction: where every percent becomes one.
inline long double toleranceFraction(long double percent) {
    return percent / 100;
}

struct ToleranceSettings {
    long double tolerance = 0.01L; // of the standard value, as a fraction: 0.01 for 1 %
    std::int64_t trials = 10'000;  // pairs of chains, one for each channel
    std::uint64_t seed = 1;
};

// What the tolerance does to one tap, the tap at the top of its resistor. The worst case has
// every resistor anywhere within its band; the two 95th percentiles (nearest rank) come from
// `trials` pairs of chains with every resistor drawn uniformly from its band: the spread of one
// channel from the tap's actual attenuation (both channels of every pair count) and the
// difference between the two channels of a pair. Trial n draws resistor i (R resistors, ground
// end first) from element nR + i of the SplitMix64 sequence that starts from the seed: its
// high 32 bits for the left channel, its low 32 bits for the right one, each u = bits / 2^32
// making the value standard x (1 - t + 2 t u). The figures depend on nothing else.
struct TapTolerance {
    long double worstLowDb = 0.0L;
    long double worstHighDb = 0.0L;
    long double spreadP95Db = 0.0L;
    long double matchP95Db = 0.0L;
    // A balanced attenuator's: the common-mode rejection that 95 % of the legs exceed (both
    // channels of every pair count), infinite where no build turns common mode into signal.
    std::optional<long double> cmrrP95Db;
};

enum class ToleranceOutcome { Complete, Cancelled };

struct ToleranceAnalysis {
    ToleranceOutcome outcome = ToleranceOutcome::Complete;
    std::vector<TapTolerance> taps; // one per resistor, ground end first; none when cancelled
};

// Settings or a chain that the analysis does not take; the message names the value.
class ToleranceInputError : public Exception {
public:
    using Exception::Exception;
};

// Throws ToleranceInputError unless every resistor and the load are positive and finite, the
// tolerance is above 0 and below kMaxTolerance and the trials within kMinTrials..kMaxTrials.
void validateToleranceInput(std::span<const long double> chainOhm,
                            std::optional<long double> loadOhm, const ToleranceSettings& settings);

// The analysis of a finished chain (standard values in ohms, ground end first) into the load,
// if any, on the calling thread. `stop` is checked between blocks of trials; a run stopped
// before its end comes back as Cancelled. Throws ToleranceInputError as validated above.
ToleranceAnalysis analyseTolerance(std::span<const long double> chainOhm,
                                   std::optional<long double> loadOhm,
                                   const ToleranceSettings& settings, std::stop_token stop = {});

// The same analysis, the trials shared among `threads` threads (0: one per core), with the
// same figures to the last bit.
ToleranceAnalysis analyseToleranceParallel(std::span<const long double> chainOhm,
                                           std::optional<long double> loadOhm,
                                           const ToleranceSettings& settings, int threads = 0,
                                           std::stop_token stop = {});

} // namespace stepatt
