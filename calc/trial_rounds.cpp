// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/trial_rounds.h"

#include "calc/float_environment.h"

#include <algorithm>
#include <atomic>
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

namespace stepatt {

namespace {

// Blocks [firstBlock, endBlock) of the trials from `first` to `end`, the stop looked at before
// each. False when stopped.
bool evaluateBlocks(TrialEvaluator& evaluator, RankTally& tally, const TrialRounds& rounds,
                    std::uint64_t first, std::uint64_t end, std::uint64_t firstBlock,
                    std::uint64_t endBlock, const std::stop_token& stop) {
    for (std::uint64_t block = firstBlock; block < endBlock; ++block) {
        if (stop.stop_requested()) {
            return false;
        }
        // Block indices count from the round's first trial. With 32 trials to a block and a round
        // of trials 0 to 100, block 3 starts at 96 and the minimum cuts it to 4 trials, so no
        // trial past `end` is drawn.
        const std::uint64_t start = first + block * rounds.blockTrials;
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(rounds.blockTrials, end - start));
        evaluator.evaluate(start, count, tally);
    }
    return true;
}

// What one thread evaluates with and into.
struct ThreadShare {
    std::unique_ptr<TrialEvaluator> evaluator;
    RankTally tally;
};

// Trials [first, end) into tallies of the search, absorbed; false when stopped.
bool evaluateRound(RankSearch& search, const TrialRounds& rounds,
                   const MakeTrialEvaluator& makeEvaluator, std::uint64_t first, std::uint64_t end,
                   const std::stop_token& stop) {
    // Rounded up so that a partial last block counts: 100 trials in blocks of 32 give (100 + 31) /
    // 32 = 4.
    const std::uint64_t blocks = (end - first + rounds.blockTrials - 1) / rounds.blockTrials;
    if (rounds.threads == TrialThreads::CallingThread) {
        const std::unique_ptr<TrialEvaluator> evaluator = makeEvaluator();
        RankTally tally = search.makeTally();
        // A stopped round returns before absorb(), so its partial tally is dropped and never
        // reaches the search.
        if (!evaluateBlocks(*evaluator, tally, rounds, first, end, 0, blocks, stop)) {
            return false;
        }
        search.absorb(std::move(tally));
        return true;
    }
    // The lambda runs at a thread's first local() call, so a thread that takes no blocks makes no
    // evaluator or tally.
    tbb::enumerable_thread_specific<ThreadShare> shares([&] {
        return ThreadShare{makeEvaluator(), search.makeTally()};
    });
    std::atomic<bool> stopped = false;
    tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, blocks, rounds.blocksPerTask),
                      [&](const tbb::blocked_range<std::uint64_t>& range) {
                          // Lets ranges that start after a stop end at once. Relaxed order is
                          // enough, as the flag guards no other data.
                          if (stopped.load(std::memory_order_relaxed)) {
                              return;
                          }
                          // Floating-point control state belongs to each thread, so the scope is
                          // opened inside the task, and before local(), which may build the
                          // evaluator.
                          const FloatEnvironmentScope environment;
                          ThreadShare& share = shares.local();
                          if (!evaluateBlocks(*share.evaluator, share.tally, rounds, first, end,
                                              range.begin(), range.end(), stop)) {
                              stopped.store(true, std::memory_order_relaxed);
                          }
                      });
    if (stopped.load()) {
        return false;
    }
    // parallel_for has returned, so no task still writes to a share and the tallies are absorbed
    // one by one on this thread. Their order varies between runs, so the result must not depend on
    // it.
    for (ThreadShare& share : shares) {
        search.absorb(std::move(share.tally));
    }
    return true;
}

} // namespace

bool runTrialRounds(RankSearch& search, const TrialRounds& rounds,
                    const MakeTrialEvaluator& makeEvaluator, const std::stop_token& stop) {
    // Entries left unclosed by a stop leave the search unfinished; it is given up.
    const auto forEach = [&rounds, &stop](std::size_t count,
                                          const std::function<void(std::size_t)>& body) {
        if (rounds.threads == TrialThreads::CallingThread) {
            for (std::size_t i = 0; i < count && !stop.stop_requested(); ++i) {
                body(i);
            }
            return;
        }
        // The environment set once for each share of the indices a thread takes.
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              const FloatEnvironmentScope environment;
                              for (std::size_t i = range.begin();
                                   i < range.end() && !stop.stop_requested(); ++i) {
                                  body(i);
                              }
                          });
    };
    // Each pass goes through the same trials again from 0, until the search needs no more.
    while (!search.finished()) {
        for (std::uint64_t done = 0; done < rounds.trials;) {
            // The round's end must lie beyond `done`, or this loop would not advance, and not
            // beyond rounds.trials.
            const std::uint64_t end = search.roundEnd(done);
            if (!evaluateRound(search, rounds, makeEvaluator, done, end, stop)) {
                return false;
            }
            done = end;
            if (done < rounds.trials) {
                search.closeRound(done, forEach);
            } else {
                search.closePass(forEach);
            }
            // forEach returns nothing when a stop makes it skip entries, so the stop is looked at
            // again here, before the search is used further. A stop during the last closing also
            // gives false.
            if (stop.stop_requested()) {
                return false;
            }
        }
    }
    return true;
}

} // namespace stepatt
