// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/monte_carlo.h"

#include "calc/counter_random.h"
#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/rank_search.h"
#include "calc/trial_rounds.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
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
    std::vector<double> floor; // standard x (1 - t), per physical part
    std::vector<double> span;  // standard x 2t
    // Where the network has two-part values: per part of the network, how its physical parts
    // combine (the first of them at `first`); empty when every part is one.
    struct Joined {
        Combination combination;
        std::size_t first;
    };
    std::vector<Joined> joined;
    std::size_t contacts = 0;    // drawn after the physical parts, from floor to floor + span
    std::vector<double> nominal; // each position's gain with the standard values
    // The positions with an output at all, each with `entries` entries of the search: its
    // spread at entries k, its match after it and, for a network with legs, its leakage after
    // that.
    std::vector<std::size_t> live;
    bool legs = false;
    std::size_t entries = 2;
};

// Evaluates blocks of trials into a tally, on one thread: every trial's gains first, then each
// position's values of the whole block handed to the tally at once.
class NetworkTrialEvaluator : public TrialEvaluator {
public:
    explicit NetworkTrialEvaluator(const TrialPlan& plan)
        : m_plan(plan), m_positions(plan.nominal.size()), m_left(plan.floor.size()),
          m_right(plan.floor.size()), m_leftJoined(plan.joined.size() + plan.contacts),
          m_rightJoined(plan.joined.size() + plan.contacts),
          m_leftGains(kBlockTrials * m_positions), m_rightGains(kBlockTrials * m_positions),
          m_leftLeaks(plan.legs ? kBlockTrials * m_positions : 0),
          m_rightLeaks(plan.legs ? kBlockTrials * m_positions : 0) {}

    // Trials [first, first + count), count <= kBlockTrials.
    void evaluate(std::uint64_t first, std::size_t count, RankTally& tally) override {
        for (std::size_t b = 0; b < count; ++b) {
            draw(first + b);
            const bool joins = !m_plan.joined.empty();
            channelGains(joins ? join(m_left, m_leftJoined) : m_left, m_leftGains, m_leftLeaks, b);
            channelGains(joins ? join(m_right, m_rightJoined) : m_right, m_rightGains, m_rightLeaks,
                         b);
        }
        for (std::size_t k = 0; k < m_plan.live.size(); ++k) {
            const std::size_t p = m_plan.live[k];
            const double nominal = m_plan.nominal[p];
            for (std::size_t b = 0; b < count; ++b) {
                // max(r, 1/r) of a ratio orders the trials as |dB| does, with no logarithm each.
                const double leftGain = m_leftGains[b * m_positions + p];
                const double rightGain = m_rightGains[b * m_positions + p];
                const double left = leftGain / nominal;
                const double right = rightGain / nominal;
                const double pair = leftGain / rightGain;
                m_spread[2 * b] = std::max(left, 1 / left);
                m_spread[2 * b + 1] = std::max(right, 1 / right);
                m_match[b] = std::max(pair, 1 / pair);
            }
            tally.add(m_plan.entries * k, std::span(m_spread, 2 * count));
            tally.add(m_plan.entries * k + 1, std::span(m_match, count));
            if (m_plan.legs) {
                // 1 + |Acd / Ad|: a ratio from 1 up, as the search's other values are.
                for (std::size_t b = 0; b < count; ++b) {
                    m_spread[2 * b] = 1 + m_leftLeaks[b * m_positions + p];
                    m_spread[2 * b + 1] = 1 + m_rightLeaks[b * m_positions + p];
                }
                tally.add(m_plan.entries * k + 2, std::span(m_spread, 2 * count));
            }
        }
    }

private:
    // One channel's gains (and leakages, for a network with legs) of trial b of the block.
    void channelGains(const std::vector<double>& values, std::vector<double>& gains,
                      std::vector<double>& leaks, std::size_t b) {
        const std::span<double> trialGains = std::span(gains).subspan(b * m_positions, m_positions);
        if (m_plan.legs) {
            m_plan.network.legGains(values, m_plan.surroundings, trialGains,
                                    std::span(leaks).subspan(b * m_positions, m_positions));
        } else {
            m_plan.network.gains(values, m_plan.surroundings, trialGains);
        }
    }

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

    // The network's values from the physical parts drawn (and the contacts after them).
    const std::vector<double>& join(const std::vector<double>& drawn, std::vector<double>& values) {
        const std::size_t contacts = m_plan.contacts;
        std::copy(drawn.end() - static_cast<std::ptrdiff_t>(contacts), drawn.end(),
                  values.end() - static_cast<std::ptrdiff_t>(contacts));
        for (std::size_t i = 0; i + contacts < values.size(); ++i) {
            const TrialPlan::Joined& part = m_plan.joined[i];
            const double a = drawn[part.first];
            switch (part.combination) {
            case Combination::Single:
                values[i] = a;
                break;
            case Combination::Series:
                values[i] = a + drawn[part.first + 1];
                break;
            case Combination::Parallel:
                values[i] = a * drawn[part.first + 1] / (a + drawn[part.first + 1]);
                break;
            }
        }
        return values;
    }

    const TrialPlan& m_plan;
    std::size_t m_positions;
    std::vector<double> m_left; // the physical parts of each channel
    std::vector<double> m_right;
    std::vector<double> m_leftJoined; // the network's values, where parts are joined
    std::vector<double> m_rightJoined;
    std::vector<double> m_leftGains; // [trial of the block][position]
    std::vector<double> m_rightGains;
    std::vector<double> m_leftLeaks; // [trial of the block][position], for a network with legs
    std::vector<double> m_rightLeaks;
    double m_spread[2 * kBlockTrials] = {};
    double m_match[kBlockTrials] = {};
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
                   0,
                   {},
                   {}};
    plan.legs = network.hasLegs();
    plan.entries = plan.legs ? 3 : 2;
    std::vector<double> standard;
    bool joins = false;
    for (const Part& part : network.parts()) {
        standard.push_back(static_cast<double>(part.standardOhm));
        plan.joined.push_back({part.combination, plan.floor.size()});
        joins = joins || part.combination != Combination::Single;
        for (const long double ohm : physicalOhm(part)) {
            plan.floor.push_back(static_cast<double>(ohm * (1 - settings.tolerance)));
            plan.span.push_back(static_cast<double>(ohm * (2 * settings.tolerance)));
        }
    }
    for (const DrawnContact& contact : network.drawnContacts()) {
        standard.push_back(static_cast<double>(contact.ohm));
        plan.floor.push_back(static_cast<double>(contact.ohm));
        plan.span.push_back(static_cast<double>(contact.spreadOhm));
        ++plan.contacts;
    }
    if (!joins) {
        plan.joined.clear();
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
        if (plan.legs) {
            queries.push_back({2 * trials, nearestRank95(2 * trials), 1.0, 1.01});
        }
    }
    return queries;
}

ToleranceAnalysis analyse(const Network& network, const Surroundings& surroundings,
                          const ToleranceSettings& settings, const std::stop_token& stop,
                          TrialThreads threads) {
    validateToleranceInput(network.standardOhm(), surroundings.loadOhm, settings);
    const FloatEnvironmentScope environment;
    ToleranceAnalysis analysis;
    const std::vector<DbRange> worst = network.worstCase(surroundings, settings.tolerance);
    const TrialPlan plan = makePlan(network, surroundings, settings);
    const std::vector<RankQuery> queries = percentileQueries(plan);
    RankSearch search(queries, kKeptValuesBudget, plan.trials);
    const MakeTrialEvaluator makeEvaluator = [&] {
        return std::make_unique<NetworkTrialEvaluator>(plan);
    };
    if (!runTrialRounds(search, {plan.trials, kBlockTrials, 1, threads}, makeEvaluator, stop)) {
        return {ToleranceOutcome::Cancelled, {}};
    }
    for (std::size_t p = 0; p < plan.nominal.size(); ++p) {
        analysis.taps.push_back({worst[p].lowDb, worst[p].highDb, 0, 0, std::nullopt});
        if (plan.legs) {
            analysis.taps.back().cmrrP95Db = std::numeric_limits<long double>::infinity();
        }
    }
    for (std::size_t k = 0; k < plan.live.size(); ++k) {
        TapTolerance& tap = analysis.taps[plan.live[k]];
        tap.spreadP95Db = 20.0L * log10Extended(search.value(plan.entries * k));
        tap.matchP95Db = 20.0L * log10Extended(search.value(plan.entries * k + 1));
        if (plan.legs) {
            const long double leak = search.value(plan.entries * k + 2) - 1.0L;
            tap.cmrrP95Db = leak > 0 ? -20.0L * log10Extended(leak)
                                     : std::numeric_limits<long double>::infinity();
        }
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
    if (threads == 1) {
        return analyse(network, surroundings, settings, stop, TrialThreads::CallingThread);
    }
    tbb::task_arena arena(threads == 0 ? tbb::task_arena::automatic : threads);
    return arena.execute(
        [&] { return analyse(network, surroundings, settings, stop, TrialThreads::Arena); });
}

// Network's own Monte Carlo is this one; here, so that the network does not include its Monte
// Carlo, which is made of it.
ToleranceAnalysis Network::monteCarlo(const Surroundings& surroundings,
                                      const ToleranceSettings& settings, int threads,
                                      std::stop_token stop) const {
    return networkMonteCarlo(*this, surroundings, settings, threads, std::move(stop));
}

} // namespace stepatt::network
