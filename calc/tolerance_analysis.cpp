// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/tolerance_analysis.h"

#include "calc/counter_random.h"
#include "calc/extended_math.h"
#include "calc/rank_search.h"
#include "calc/tap_attenuation.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace stepatt {

namespace {

// Trials are drawn and evaluated in blocks of this many, side by side in the vector lanes; a
// block is also the unit of work shared among threads and of checking for a stop.
constexpr std::size_t kBlockTrials = 16;
// Blocks a thread takes at a time.
constexpr std::size_t kBlocksPerTask = 8;
// Values the percentile search may keep in one pass over the trials (64 MB).
constexpr std::size_t kKeptValuesBudget = std::size_t{1} << 23;

std::string valueText(long double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The rounding the figures are made with, whatever the calling thread had set: round to
// nearest, extended with its 64-bit significand. The caller's environment comes back after.
class NearestRoundingScope {
public:
    NearestRoundingScope() {
        std::fegetenv(&m_saved);
        std::fesetround(FE_TONEAREST);
#if defined(__x86_64__) && defined(__GNUC__)
        unsigned short control = 0;
        __asm__ __volatile__("fnstcw %0" : "=m"(control));
        control = static_cast<unsigned short>(control | 0x300); // precision control: 64 bits
        __asm__ __volatile__("fldcw %0" : : "m"(control));
#endif
    }
    ~NearestRoundingScope() {
        std::fesetenv(&m_saved);
    }
    NearestRoundingScope(const NearestRoundingScope&) = delete;
    NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;

private:
    std::fenv_t m_saved;
};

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
    std::vector<double> carry;     // S0_(i-1) / S0_i
    std::vector<double> floorPart; // share_i (1 - t): f_i share_i = floorPart_i + u spanPart_i
    std::vector<double> spanPart;  // share_i 2t, share_i = value_i / S0_i
    std::vector<double> direct;
    std::vector<double> fromTotal;
    std::vector<double> cross;
};

ChainModel makeChainModel(std::span<const long double> chainOhms,
                          std::optional<long double> loadOhms, long double tolerance) {
    ChainModel model;
    model.resistors = chainOhms.size();
    long double total = 0.0L;
    for (const long double value : chainOhms) {
        total += value;
    }
    long double below = 0.0L;
    for (const long double value : chainOhms) {
        const long double previous = below;
        below += value;
        const long double share = value / below;
        model.carry.push_back(static_cast<double>(previous / below));
        model.floorPart.push_back(static_cast<double>(share * (1.0L - tolerance)));
        model.spanPart.push_back(static_cast<double>(share * (2.0L * tolerance)));
        long double direct = 1.0L;
        long double fromTotal = 0.0L;
        long double cross = 0.0L;
        if (loadOhms) {
            // m = S0 (T0 - S0) / (T0 RL): how far the load pulls the tap down.
            const long double pull = below * (1.0L - below / total) / *loadOhms;
            direct = 1.0L / (1.0L + pull);
            fromTotal = pull / (1.0L + pull);
            cross = (below / total) * (below / *loadOhms) / (1.0L + pull);
        }
        model.direct.push_back(static_cast<double>(direct));
        model.fromTotal.push_back(static_cast<double>(fromTotal));
        model.cross.push_back(static_cast<double>(cross));
    }
    return model;
}

// Entries of the percentile search: two for every tap below the top one.
std::size_t spreadEntry(std::size_t tap) {
    return 2 * tap;
}
std::size_t matchEntry(std::size_t tap) {
    return 2 * tap + 1;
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

// Evaluates blocks of trials into a tally of the search; one per thread.
class TrialEvaluator {
public:
    TrialEvaluator(const ChainModel& model, std::uint64_t seed, RankTally tally)
        : m_model(model), m_seed(seed), m_tally(std::move(tally)),
          m_lower(2 * model.resistors * kBlockTrials) {}

    // Trials [first, first + count), count <= kBlockTrials.
    void evaluate(std::uint64_t first, std::size_t count) {
        drawChannel(0, first, count);
        drawChannel(1, first, count);
        const std::size_t taps = m_model.resistors - 1;
        for (std::size_t tap = 0; tap < taps; ++tap) {
            evaluateTap(tap, count);
        }
    }

    RankTally takeTally() { return std::move(m_tally); }

private:
    double* lower(std::size_t channel, std::size_t resistor) {
        return m_lower.data() + (channel * m_model.resistors + resistor) * kBlockTrials;
    }

    // Draws every resistor of one channel of each trial and forms a_i up the chain. Trial n's
    // channel c uses the elements (2n + c) R .. (2n + c) R + R - 1 of the seed's sequence.
    void drawChannel(std::size_t channel, std::uint64_t first, std::size_t count) {
        const std::size_t resistors = m_model.resistors;
        std::uint64_t state[kBlockTrials];
        for (std::size_t b = 0; b < count; ++b) {
            const std::uint64_t element = ((first + b) * 2 + channel) * resistors;
            state[b] = m_seed + (element + 1) * kSplitMixGamma;
        }
        double previous[kBlockTrials] = {};
        for (std::size_t i = 0; i < resistors; ++i) {
            const double carry = m_model.carry[i];
            const double floorPart = m_model.floorPart[i];
            const double spanPart = m_model.spanPart[i];
            double* out = lower(channel, i);
            for (std::size_t b = 0; b < count; ++b) {
                const double u = unitInterval(splitMix64Mix(state[b]));
                state[b] += kSplitMixGamma;
                out[b] = previous[b] * carry + (floorPart + u * spanPart);
                previous[b] = out[b];
            }
        }
    }

    // The spread of both channels and the match of the pair at one tap, each as the ratio of
    // ratios max(r, 1/r), which orders the trials as |dB| does with no logarithm per trial.
    void evaluateTap(std::size_t tap, std::size_t count) {
        const std::size_t top = m_model.resistors - 1;
        const double direct = m_model.direct[tap];
        const double fromTotal = m_model.fromTotal[tap];
        const double cross = m_model.cross[tap];
        double nominalOver[2][kBlockTrials];
        double trialOver[2][kBlockTrials];
        double spread[2 * kBlockTrials];
        double match[kBlockTrials];
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const double* a = lower(channel, tap);
            const double* total = lower(channel, top);
            for (std::size_t b = 0; b < count; ++b) {
                const double y = direct * total[b] * (1.0 / a[b]) + fromTotal * total[b] +
                                 cross * (total[b] - a[b]);
                const double inverse = 1.0 / y;
                nominalOver[channel][b] = y;
                trialOver[channel][b] = inverse;
                spread[channel * count + b] = std::max(y, inverse);
            }
        }
        for (std::size_t b = 0; b < count; ++b) {
            match[b] =
                std::max(nominalOver[1][b] * trialOver[0][b], nominalOver[0][b] * trialOver[1][b]);
        }
        m_tally.add(spreadEntry(tap), std::span(spread, 2 * count));
        m_tally.add(matchEntry(tap), std::span(match, count));
    }

    const ChainModel& m_model;
    std::uint64_t m_seed;
    RankTally m_tally;
    std::vector<double> m_lower; // a_i of each channel, resistor and trial of the block
};

std::size_t blockCount(std::uint64_t trials) {
    return static_cast<std::size_t>((trials + kBlockTrials - 1) / kBlockTrials);
}

void evaluateBlocks(TrialEvaluator& evaluator, std::size_t firstBlock, std::size_t endBlock,
                    std::uint64_t trials) {
    for (std::size_t block = firstBlock; block < endBlock; ++block) {
        const std::uint64_t first = block * kBlockTrials;
        evaluator.evaluate(
            first, static_cast<std::size_t>(std::min<std::uint64_t>(kBlockTrials, trials - first)));
    }
}

// One pass over all trials on the calling thread; false when stopped.
bool serialPass(const ChainModel& model, const ToleranceSettings& settings, RankSearch& search,
                const std::stop_token& stop) {
    const auto trials = static_cast<std::uint64_t>(settings.trials);
    TrialEvaluator evaluator(model, settings.seed, search.makeTally());
    const std::size_t blocks = blockCount(trials);
    for (std::size_t block = 0; block < blocks; block += kBlocksPerTask) {
        if (stop.stop_requested()) {
            return false;
        }
        evaluateBlocks(evaluator, block, std::min(blocks, block + kBlocksPerTask), trials);
    }
    search.absorb(evaluator.takeTally());
    return true;
}

// One pass over all trials shared among the arena's threads; false when stopped.
bool parallelPass(const ChainModel& model, const ToleranceSettings& settings, RankSearch& search,
                  const std::stop_token& stop) {
    const auto trials = static_cast<std::uint64_t>(settings.trials);
    tbb::enumerable_thread_specific<TrialEvaluator> evaluators(
        [&] { return TrialEvaluator(model, settings.seed, search.makeTally()); });
    std::atomic<bool> stopped = false;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blockCount(trials), kBlocksPerTask),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          if (stopped.load(std::memory_order_relaxed) || stop.stop_requested()) {
                              stopped.store(true, std::memory_order_relaxed);
                              return;
                          }
                          const NearestRoundingScope rounding;
                          evaluateBlocks(evaluators.local(), range.begin(), range.end(), trials);
                      });
    if (stopped.load()) {
        return false;
    }
    for (TrialEvaluator& evaluator : evaluators) {
        search.absorb(evaluator.takeTally());
    }
    return true;
}

using PassRunner = bool (*)(const ChainModel&, const ToleranceSettings&, RankSearch&,
                            const std::stop_token&);

ToleranceAnalysis analyse(std::span<const long double> chainOhms,
                          std::optional<long double> loadOhms, const ToleranceSettings& settings,
                          const std::stop_token& stop, PassRunner runPass) {
    validateToleranceInput(chainOhms, loadOhms, settings);
    const NearestRoundingScope rounding;
    ToleranceAnalysis analysis;
    if (chainOhms.empty()) {
        return analysis;
    }
    long double total = 0.0L;
    for (const long double value : chainOhms) {
        total += value;
    }
    std::vector<long double> actualDb;
    long double below = 0.0L;
    for (std::size_t tap = 0; tap < chainOhms.size(); ++tap) {
        below = tap + 1 == chainOhms.size() ? total : below + chainOhms[tap];
        const DbRange worst = worstCaseDb(below, total, loadOhms, settings.tolerance);
        analysis.taps.push_back({worst.lowDb, worst.highDb, 0.0L, 0.0L});
        actualDb.push_back(tapActualDb(below, total, loadOhms));
    }

    const ChainModel model = makeChainModel(chainOhms, loadOhms, settings.tolerance);
    const std::vector<RankQuery> queries =
        percentileQueries(analysis.taps, actualDb, static_cast<std::uint64_t>(settings.trials));
    RankSearch search(queries, kKeptValuesBudget);
    while (!search.finished()) {
        if (!runPass(model, settings, search, stop)) {
            return {ToleranceOutcome::Cancelled, {}};
        }
        search.closePass();
    }
    for (std::size_t tap = 0; tap + 1 < analysis.taps.size(); ++tap) {
        analysis.taps[tap].spreadP95Db = 20.0L * log10Extended(search.value(spreadEntry(tap)));
        analysis.taps[tap].matchP95Db = 20.0L * log10Extended(search.value(matchEntry(tap)));
    }
    return analysis;
}

} // namespace

void validateToleranceInput(std::span<const long double> chainOhms,
                            std::optional<long double> loadOhms,
                            const ToleranceSettings& settings) {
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
    if (loadOhms && !(*loadOhms > 0.0L && std::isfinite(*loadOhms))) {
        throw ToleranceInputError("The load must be a positive number of ohms, not " +
                                  valueText(*loadOhms));
    }
    for (std::size_t i = 0; i < chainOhms.size(); ++i) {
        if (!(chainOhms[i] > 0.0L && std::isfinite(chainOhms[i]))) {
            throw ToleranceInputError("Resistor " + std::to_string(i + 1) +
                                      " from the ground end must be a positive number of ohms, "
                                      "not " +
                                      valueText(chainOhms[i]));
        }
    }
}

ToleranceAnalysis analyseTolerance(std::span<const long double> chainOhms,
                                   std::optional<long double> loadOhms,
                                   const ToleranceSettings& settings, std::stop_token stop) {
    return analyse(chainOhms, loadOhms, settings, stop, serialPass);
}

ToleranceAnalysis analyseToleranceParallel(std::span<const long double> chainOhms,
                                           std::optional<long double> loadOhms,
                                           const ToleranceSettings& settings, int threads,
                                           std::stop_token stop) {
    if (threads < 0) {
        throw std::invalid_argument("threads " + std::to_string(threads));
    }
    tbb::task_arena arena(threads == 0 ? tbb::task_arena::automatic : threads);
    return arena.execute(
        [&] { return analyse(chainOhms, loadOhms, settings, stop, parallelPass); });
}

} // namespace stepatt
