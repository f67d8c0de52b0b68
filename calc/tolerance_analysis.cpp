// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/tolerance_analysis.h"

#include "calc/counter_random.h"
#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/rank_search.h"
#include "calc/tap_attenuation.h"
#include "calc/trial_rounds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <tbb/task_arena.h>

namespace stepatt {

namespace {

// Trials are drawn and evaluated in blocks of this many, side by side in the vector lanes; a
// block is also the unit of work shared among threads and of checking for a stop.
constexpr std::size_t kBlockTrials = 32;
// Blocks a thread takes at a time.
constexpr std::size_t kBlocksPerTask = 8;
// Values the percentile search may keep in one pass over the trials (128 MB): enough for one
// pass over 100 000 trials of a chain of 1000 resistors.
constexpr std::size_t kKeptValuesBudget = std::size_t{1} << 24;

std::string valueText(long double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The nearest rank of the 95th percentile among n values: the smallest k with k >= 0.95 n.
std::uint64_t nearestRank95(std::uint64_t n) {
    return (95 * n + 99) / 100;
}

// The chain in the terms the trials are evaluated in. A trial's lower sum at tap i relative to
// its nominal one, a_i = S_i / S0_i, follows a_i = a_(i-1) carry_i + f_i share_i with f_i the
// resistor's drawn factor, so every figure stays near 1 however many decades the chain spans.
// With A = a at the top, the tap's nominal ratio over the trial's is
//   y = direct A / a + fromTotal A + cross (A - a),
// which is A / a without a load; the coefficients come from the nominal sums and the load.
struct ChainModel {
    std::size_t resistors = 0;
    bool loaded = false;
    std::vector<double> carry;     // S0_(i-1) / S0_i
    std::vector<double> floorPart; // share_i (1 - t): f_i share_i = floorPart_i + u spanPart_i
    std::vector<double> spanPart;  // share_i 2t, share_i = value_i / S0_i
    std::vector<double> direct;
    std::vector<double> fromTotal;
    std::vector<double> cross;
};

ChainModel makeChainModel(std::span<const long double> chainOhm, std::optional<long double> loadOhm,
                          long double tolerance) {
    ChainModel model;
    model.resistors = chainOhm.size();
    model.loaded = loadOhm.has_value();
    long double total = 0.0L;
    for (const long double value : chainOhm) {
        total += value;
    }
    long double below = 0.0L;
    for (const long double value : chainOhm) {
        const long double previous = below;
        below += value;
        const long double share = value / below;
        model.carry.push_back(static_cast<double>(previous / below));
        model.floorPart.push_back(static_cast<double>(share * (1.0L - tolerance)));
        model.spanPart.push_back(static_cast<double>(share * (2.0L * tolerance)));
        long double direct = 1.0L;
        long double fromTotal = 0.0L;
        long double cross = 0.0L;
        if (loadOhm) {
            // m = S0 (T0 - S0) / (T0 RL): how far the load pulls the tap down.
            const long double pull = below * (1.0L - below / total) / *loadOhm;
            direct = 1.0L / (1.0L + pull);
            fromTotal = pull / (1.0L + pull);
            cross = (below / total) * (below / *loadOhm) / (1.0L + pull);
        }
        model.direct.push_back(static_cast<double>(direct));
        model.fromTotal.push_back(static_cast<double>(fromTotal));
        model.cross.push_back(static_cast<double>(cross));
    }
    return model;
}

// Relative ratio bounds for placing the search's first bins: the worst case bounds every trial.
long double ratioOfDb(long double db) {
    return std::exp(db * kLn10 / 20.0L);
}

std::vector<RankQuery> percentileQueries(const std::vector<TapTolerance>& taps,
                                         const std::vector<long double>& actualDb,
                                         std::uint64_t trials) {
    std::vector<RankQuery> queries;
    for (std::size_t tap = 0; tap + 1 < taps.size(); ++tap) {
        const long double lowDeviation = actualDb[tap] - taps[tap].worstLowDb;
        const long double highDeviation = taps[tap].worstHighDb - actualDb[tap];
        const long double spreadBound = ratioOfDb(std::max(lowDeviation, highDeviation));
        const long double matchBound = ratioOfDb(taps[tap].worstHighDb - taps[tap].worstLowDb);
        queries.push_back(
            {2 * trials, nearestRank95(2 * trials), 1.0, static_cast<double>(spreadBound)});
        queries.push_back({trials, nearestRank95(trials), 1.0, static_cast<double>(matchBound)});
    }
    return queries;
}

// Entries of the percentile search: two for every tap below the top one.
std::size_t spreadEntry(std::size_t tap) {
    return 2 * tap;
}
std::size_t matchEntry(std::size_t tap) {
    return 2 * tap + 1;
}

// Evaluates blocks of trials of the chain, side by side in the vector lanes; one per thread.
class ChainTrialEvaluator : public TrialEvaluator {
public:
    ChainTrialEvaluator(const ChainModel& model, std::uint64_t seed)
        : m_model(model), m_seed(seed), m_lower(2 * m_model.resistors * kBlockTrials) {}

    // Trials [first, first + count), count <= kBlockTrials.
    void evaluate(std::uint64_t first, std::size_t count, RankTally& tally) override {
        draw(first, count);
        const std::size_t taps = m_model.resistors - 1;
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const double* total = lower(channel, taps);
            for (std::size_t b = 0; b < count; ++b) {
                m_inverseTotal[channel][b] = 1.0 / total[b];
            }
        }
        for (std::size_t tap = 0; tap < taps; ++tap) {
            if (m_model.loaded) {
                ratiosIntoLoad(tap, count);
            } else {
                ratiosUnloaded(tap, count);
            }
            deliver(tap, count, tally);
        }
    }

private:
    double* lower(std::size_t channel, std::size_t resistor) {
        return m_lower.data() + (channel * m_model.resistors + resistor) * kBlockTrials;
    }

    // Draws every resistor of both channels of each trial and forms a_i up the chain. Trial n
    // draws resistor i from element nR + i of the seed's SplitMix64 sequence: its high 32 bits
    // for the left channel, its low 32 bits for the right one.
    void draw(std::uint64_t first, std::size_t count) {
        const std::size_t resistors = m_model.resistors;
        for (std::size_t b = 0; b < count; ++b) {
            drawTrial(m_seed + ((first + b) * resistors + 1) * kSplitMixGamma, b);
        }
        double previousLeft[kBlockTrials] = {};
        double previousRight[kBlockTrials] = {};
        for (std::size_t i = 0; i < resistors; ++i) {
            const double carry = m_model.carry[i];
            const double floorPart = m_model.floorPart[i];
            const double spanPart = m_model.spanPart[i];
            double* left = lower(0, i);
            double* right = lower(1, i);
            for (std::size_t b = 0; b < count; ++b) {
                left[b] = previousLeft[b] * carry + (floorPart + left[b] * spanPart);
                right[b] = previousRight[b] * carry + (floorPart + right[b] * spanPart);
                previousLeft[b] = left[b];
                previousRight[b] = right[b];
            }
        }
    }

    // The uniform draws of one trial, in place of its a_i until draw() forms them. The 64-bit
    // multiplications of the generator are faster one by one than spread over vector lanes.
#if defined(__GNUC__) && !defined(__clang__)
    __attribute__((optimize("no-tree-vectorize")))
#endif
    void
    drawTrial(std::uint64_t state, std::size_t b) {
        double* left = lower(0, 0) + b;
        double* right = lower(1, 0) + b;
        for (std::size_t i = 0; i < m_model.resistors; ++i) {
            const std::uint64_t bits = splitMix64Mix(state);
            state += kSplitMixGamma;
            left[i * kBlockTrials] = unitInterval32(static_cast<std::uint32_t>(bits >> 32));
            right[i * kBlockTrials] = unitInterval32(static_cast<std::uint32_t>(bits));
        }
    }

    // y, the tap's nominal ratio over the trial's, and its inverse for both channels.
    void ratiosUnloaded(std::size_t tap, std::size_t count) {
        const std::size_t top = m_model.resistors - 1;
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const double* a = lower(channel, tap);
            const double* total = lower(channel, top);
            for (std::size_t b = 0; b < count; ++b) {
                m_nominalOver[channel][b] = total[b] / a[b];
                m_trialOver[channel][b] = a[b] * m_inverseTotal[channel][b];
            }
        }
    }

    void ratiosIntoLoad(std::size_t tap, std::size_t count) {
        const std::size_t top = m_model.resistors - 1;
        const double direct = m_model.direct[tap];
        const double fromTotal = m_model.fromTotal[tap];
        const double cross = m_model.cross[tap];
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const double* a = lower(channel, tap);
            const double* total = lower(channel, top);
            for (std::size_t b = 0; b < count; ++b) {
                // y = n / a; one division gives both y = n^2 r and 1 / y = a^2 r.
                const double n =
                    direct * total[b] + (fromTotal * total[b] + cross * (total[b] - a[b])) * a[b];
                const double r = 1.0 / (n * a[b]);
                m_nominalOver[channel][b] = n * n * r;
                m_trialOver[channel][b] = a[b] * a[b] * r;
            }
        }
    }

    // The spread of both channels and the match of the pair, each as max(r, 1/r) of a ratio of
    // ratios: it orders the trials as |dB| does, with no logarithm per trial.
    void deliver(std::size_t tap, std::size_t count, RankTally& tally) {
        for (std::size_t channel = 0; channel < 2; ++channel) {
            for (std::size_t b = 0; b < count; ++b) {
                m_spread[channel * count + b] =
                    std::max(m_nominalOver[channel][b], m_trialOver[channel][b]);
            }
        }
        for (std::size_t b = 0; b < count; ++b) {
            m_match[b] = std::max(m_nominalOver[1][b] * m_trialOver[0][b],
                                  m_nominalOver[0][b] * m_trialOver[1][b]);
        }
        tally.add(spreadEntry(tap), std::span(m_spread, 2 * count));
        tally.add(matchEntry(tap), std::span(m_match, count));
    }

    const ChainModel& m_model;
    std::uint64_t m_seed;
    std::vector<double> m_lower; // a_i of each channel, resistor and trial of the block
    double m_inverseTotal[2][kBlockTrials] = {};
    double m_nominalOver[2][kBlockTrials] = {};
    double m_trialOver[2][kBlockTrials] = {};
    double m_spread[2 * kBlockTrials] = {};
    double m_match[kBlockTrials] = {};
};

ToleranceAnalysis analyse(std::span<const long double> chainOhm, std::optional<long double> loadOhm,
                          const ToleranceSettings& settings, const std::stop_token& stop,
                          TrialThreads threads) {
    validateToleranceInput(chainOhm, loadOhm, settings);
    const FloatEnvironmentScope environment;
    ToleranceAnalysis analysis;
    if (chainOhm.empty()) {
        return analysis;
    }
    long double total = 0.0L;
    for (const long double value : chainOhm) {
        total += value;
    }
    std::vector<long double> actualDb;
    long double below = 0.0L;
    for (std::size_t tap = 0; tap < chainOhm.size(); ++tap) {
        // The top tap's lower part is the whole chain, to the last bit.
        below = tap + 1 == chainOhm.size() ? total : below + chainOhm[tap];
        const DbRange worst = worstCaseDb(below, total, loadOhm, settings.tolerance);
        analysis.taps.push_back({worst.lowDb, worst.highDb, 0.0L, 0.0L, std::nullopt});
        actualDb.push_back(tapActualDb(below, total, loadOhm));
    }

    const auto trials = static_cast<std::uint64_t>(settings.trials);
    const std::vector<RankQuery> queries = percentileQueries(analysis.taps, actualDb, trials);
    if (queries.empty()) {
        return analysis; // one resistor: its only tap is the input, 0 dB in every trial
    }
    const ChainModel model = makeChainModel(chainOhm, loadOhm, settings.tolerance);
    RankSearch search(queries, kKeptValuesBudget, trials);
    const MakeTrialEvaluator makeEvaluator = [&] {
        return std::make_unique<ChainTrialEvaluator>(model, settings.seed);
    };
    if (!runTrialRounds(search, {trials, kBlockTrials, kBlocksPerTask, threads}, makeEvaluator,
                        stop)) {
        return {ToleranceOutcome::Cancelled, {}};
    }
    for (std::size_t tap = 0; tap + 1 < analysis.taps.size(); ++tap) {
        analysis.taps[tap].spreadP95Db = 20.0L * log10Extended(search.value(spreadEntry(tap)));
        analysis.taps[tap].matchP95Db = 20.0L * log10Extended(search.value(matchEntry(tap)));
    }
    return analysis;
}

} // namespace

void validateToleranceInput(std::span<const long double> chainOhm,
                            std::optional<long double> loadOhm, const ToleranceSettings& settings) {
    if (!(settings.tolerance > 0.0L && settings.tolerance < kMaxTolerance)) {
        throw ToleranceInputError("The tolerance must be a fraction above 0 and below " +
                                  valueText(kMaxTolerance) + ", not " +
                                  valueText(settings.tolerance));
    }
    if (settings.trials < kMinTrials || settings.trials > kMaxTrials) {
        throw ToleranceInputError("The number of trials must be from " +
                                  std::to_string(kMinTrials) + " to " + std::to_string(kMaxTrials) +
                                  ", not " + std::to_string(settings.trials));
    }
    if (loadOhm && !(*loadOhm > 0.0L && std::isfinite(*loadOhm))) {
        throw ToleranceInputError("The load must be a positive number of ohms, not " +
                                  valueText(*loadOhm));
    }
    for (std::size_t i = 0; i < chainOhm.size(); ++i) {
        if (!(chainOhm[i] > 0.0L && std::isfinite(chainOhm[i]))) {
            throw ToleranceInputError("Resistor " + std::to_string(i + 1) +
                                      " from the ground end must be a positive number of ohms, "
                                      "not " +
                                      valueText(chainOhm[i]));
        }
    }
}

ToleranceAnalysis analyseTolerance(std::span<const long double> chainOhm,
                                   std::optional<long double> loadOhm,
                                   const ToleranceSettings& settings, std::stop_token stop) {
    return analyse(chainOhm, loadOhm, settings, stop, TrialThreads::CallingThread);
}

ToleranceAnalysis analyseToleranceParallel(std::span<const long double> chainOhm,
                                           std::optional<long double> loadOhm,
                                           const ToleranceSettings& settings, int threads,
                                           std::stop_token stop) {
    if (threads < 0) {
        throw std::invalid_argument("threads " + std::to_string(threads));
    }
    tbb::task_arena arena(threads == 0 ? tbb::task_arena::automatic : threads);
    return arena.execute(
        [&] { return analyse(chainOhm, loadOhm, settings, stop, TrialThreads::Arena); });
}

} // namespace stepatt
