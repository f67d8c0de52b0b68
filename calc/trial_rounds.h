// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/rank_search.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

namespace stepatt {

// Evaluates trials of a Monte Carlo into a tally of its rank search, on one thread: each thread
// that takes part has its own.
class TrialEvaluator {
public:
    virtual ~TrialEvaluator() = default;
    // Trials [first, first + count) into the tally; count is at most the block's trials.
    virtual void evaluate(std::uint64_t first, std::size_t count, RankTally& tally) = 0;
};

// Where the trials run: on the calling thread, or shared among the threads of the task arena
// the caller runs in.
enum class TrialThreads { CallingThread, Arena };

struct TrialRounds {
    std::uint64_t trials = 0;
    // Trials evaluated at once, and the unit of the work shared among threads and of looking
    // at the stop request.
    std::size_t blockTrials = 1;
    // The least blocks a thread takes at a time.
    std::size_t blocksPerTask = 1;
    TrialThreads threads = TrialThreads::CallingThread;
};

using MakeTrialEvaluator = std::function<std::unique_ptr<TrialEvaluator>()>;

// Every pass of the search over the trials, in the rounds the search asks for, each round's
// tallies absorbed and the round closed (its entries closed in parallel on the arena's threads).
// The search was made with the trials as its units. False when stopped: the search is then left
// unfinished.
bool runTrialRounds(RankSearch& search, const TrialRounds& rounds,
                    const MakeTrialEvaluator& makeEvaluator, const std::stop_token& stop);

} // namespace stepatt
