// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/monte_carlo.h"

#include "calc/counter_random.h"
#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/rank_search.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace stepatt::network {
namespace {

// Trials a thread evaluates between two looks at the stop request.
constexpr std::size_t kBlockTrials = 64;
// Values the percentile search may keep in one pass over the trials (128 MB).
constexpr std::size_t kKeptValuesBudget = std::size_t{1} << 24;

std::uint64_t nearestRank95(std::uint64_t n) {
    return (95 * n + 99) / 100;
}

// What every trial is measured against, and the parts' bands.
struct TrialPlan {
    const Network& network;
    const Surroundings& surroundings;
    std::uint64_t seed = 0;
    std::uint64_t trials = 0;
    std::vector<double> floor;   // standard x (1 - t), per part
    std::vector<double> span;    // standard x 2t
    std::vector<double> nominal; // each position's gain with the standard values
    // The positions with an output at all, each with two entries of the search: its spread at
    // 2k, its match at 2k + 1.
    std::vector<std::size_t> live;
};

// Evaluates trials into a tally, on one thread.
class TrialEvaluator {
public:
    explicit TrialEvaluator(const TrialPlan& plan)
        : m_plan(plan), m_left(plan.floor.size()), m_right(plan.floor.size()),
          m_leftGain(plan.nominal.size()), m_rightGain(plan.nominal.size()) {}

    void evaluate(std::uint64_t trial, RankTally& tally) {
        draw(trial);
        m_plan.network.gains(m_left, m_plan.surroundings, m_leftGain);
        m_plan.network.gains(m_right, m_plan.surroundings, m_rightGain);
        for (std::size_t k = 0; k < m_plan.live.size(); ++k) {
            const std::size_t p = m_plan.live[k];
            // max(r, 1/r) of a ratio orders the trials as |dB| does, with no logarithm each.
            const double left = m_leftGain[p] / m_plan.nominal[p];
            const double right = m_rightGain[p] / m_plan.nominal[p];
            const double spread[2] = {std::max(left, 1 / left), std::max(right, 1 / right)};
            const double pair = m_leftGain[p] / m_rightGain[p];
            const double match = std::max(pair, 1 / pair);
            tally.add(2 * k, spread);
            tally.add(2 * k + 1, std::span(&match, 1));
        }
    }

private:
    void draw(std::uint64_t trial) {
        const std::size_t parts = m_plan.floor.size();
        std::uint64_t state = m_plan.seed + (trial * parts + 1) * kSplitMixGamma;
        for (std::size_t i = 0; i < parts; ++i) {
            const std::uint64_t bits = splitMix64Mix(state);
            state += kSplitMixGamma;
            m_left[i] = m_plan.floor[i] +
                        unitInterval32(static_cast<std::uint32_t>(bits >> 32)) * m_plan.span[i];
            m_right[i] =
                m_plan.floor[i] + unitInterval32(static_cast<std::uint32_t>(bits)) * m_plan.span[i];
        }
    }

    const TrialPlan& m_plan;
    std::vector<double> m_left;
    std::vector<double> m_right;
    std::vector<double> m_leftGain;
    std::vector<double> m_rightGain;
};

TrialPlan makePlan(const Network& network, const Surroundings& surroundings,
                   const ToleranceSettings& settings) {
    TrialPlan plan{network,
                   surroundings,
                   settings.seed,
                   static_cast<std::uint64_t>(settings.trials),
                   {},
                   {},
                   {},
                   {}};
    std::vector<double> standard;
    for (const Part& part : network.parts()) {
        standard.push_back(static_cast<double>(part.standardOhm));
        plan.floor.push_back(static_cast<double>(part.standardOhm * (1 - settings.tolerance)));
        plan.span.push_back(static_cast<double>(part.standardOhm * (2 * settings.tolerance)));
    }
    plan.nominal.resize(network.positionCount());
    network.gains(standard, surroundings, plan.nominal);
    for (std::size_t p = 0; p < plan.nominal.size(); ++p) {
        if (plan.nominal[p] > 0) {
            plan.live.push_back(p);
        }
    }
    return plan;
}

std::vector<RankQuery> percentileQueries(const TrialPlan& plan) {
    std::vector<RankQuery> queries;
    const std::uint64_t trials = plan.trials;
    for (std::size_t k = 0; k < plan.live.size(); ++k) {
        // Two values a trial for the spread: both channels count.
        queries.push_back({2 * trials, nearestRank95(2 * trials), 1.0, 1.01});
        queries.push_back({trials, nearestRank95(trials), 1.0, 1.01});
    }
    return queries;
}

// One pass over every trial into the search; false when stopped.
bool runPass(const TrialPlan& plan, RankSearch& search, const std::stop_token& stop) {
    tbb::enumerable_thread_specific<TrialEvaluator> evaluators(
        [&] { return TrialEvaluator(plan); });
    tbb::enumerable_thread_specific<RankTally> tallies([&] { return search.makeTally(); });
    std::atomic<bool> stopped = false;
    const std::uint64_t blocks = (plan.trials + kBlockTrials - 1) / kBlockTrials;
    tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, blocks, 1),
                      [&](const tbb::blocked_range<std::uint64_t>& range) {
                          const FloatEnvironmentScope environment;
                          TrialEvaluator& evaluator = evaluators.local();
                          RankTally& tally = tallies.local();
                          for (std::uint64_t block = range.begin(); block < range.end(); ++block) {
                              if (stopped.load(std::memory_order_relaxed) ||
                                  stop.stop_requested()) {
                                  stopped.store(true, std::memory_order_relaxed);
                                  return;
                              }
                              const std::uint64_t first = block * kBlockTrials;
                              const std::uint64_t end = std::min(plan.trials, first + kBlockTrials);
                              for (std::uint64_t trial = first; trial < end; ++trial) {
                                  evaluator.evaluate(trial, tally);
                              }
                          }
                      });
    if (stopped.load()) {
        return false;
    }
    for (RankTally& tally : tallies) {
        search.absorb(std::move(tally));
    }
    search.closePass([](std::size_t count, const std::function<void(std::size_t)>& body) {
        tbb::parallel_for(std::size_t{0}, count, [&](std::size_t i) {
            const FloatEnvironmentScope environment;
            body(i);
        });
    });
    return true;
}

ToleranceAnalysis analyse(const Network& network, const Surroundings& surroundings,
                          const ToleranceSettings& settings, const std::stop_token& stop) {
    validateToleranceInput(network.standardOhm(), surroundings.loadOhm, settings);
    const FloatEnvironmentScope environment;
    ToleranceAnalysis analysis;
    const std::vector<DbRange> worst = network.worstCase(surroundings, settings.tolerance);
    const TrialPlan plan = makePlan(network, surroundings, settings);
    const std::vector<RankQuery> queries = percentileQueries(plan);
    RankSearch search(queries, kKeptValuesBudget);
    while (!search.finished()) {
        if (!runPass(plan, search, stop)) {
            return {ToleranceOutcome::Cancelled, {}};
        }
    }
    for (std::size_t p = 0; p < plan.nominal.size(); ++p) {
        analysis.taps.push_back({worst[p].lowDb, worst[p].highDb, 0, 0});
    }
    for (std::size_t k = 0; k < plan.live.size(); ++k) {
        TapTolerance& tap = analysis.taps[plan.live[k]];
        tap.spreadP95Db = 20.0L * log10Extended(search.value(2 * k));
        tap.matchP95Db = 20.0L * log10Extended(search.value(2 * k + 1));
    }
    return analysis;
}

} // namespace

ToleranceAnalysis networkMonteCarlo(const Network& network, const Surroundings& surroundings,
                                    const ToleranceSettings& settings, int threads,
                                    std::stop_token stop) {
    if (threads < 0) {
        throw std::invalid_argument("threads " + std::to_string(threads));
    }
    tbb::task_arena arena(threads == 0 ? tbb::task_arena::automatic : threads);
    return arena.execute([&] { return analyse(network, surroundings, settings, stop); });
}

} // namespace stepatt::network
