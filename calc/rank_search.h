// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/rank_window.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace stepatt {

// One order statistic to find among the values of one entry.
struct RankQuery {
    std::uint64_t count = 0; // values the entry receives in every pass, at most 2^32 - 1
    std::uint64_t rank = 1;  // 1 is the smallest, `count` the largest
    // Where most values lie: spreads the first pass's bins. Values outside are still found.
    double typicalLow = 0.0;
    double typicalHigh = 1.0;
};

class RankTally;

// Exact order statistics of value streams too long to keep, found by going over the streams
// again: every pass must deliver each entry's values anew, the same values, in any order and
// split over any number of tallies. A pass counts the values into bins, narrowing each entry
// to the bin that holds its rank; once that bin holds few enough values, the next pass keeps
// them and the rank is picked among them. Memory stays within the budget whatever the count.
//
//   RankSearch search(queries, budget);
//   while (!search.finished()) {
//       RankTally tally = search.makeTally();
//       ... tally.add(entry, values) for every value of every entry ...
//       search.absorb(std::move(tally)); // once per tally of the pass
//       search.closePass();
//   }
//
// A pass may also come in rounds (RankSearch with `units`): each round delivers the values of
// some units of the pass's work, a unit giving every entry count / units values, and between
// two rounds closeRound() narrows the window of each entry that keeps its values to where its
// rank may still lie, from the values seen so far, so that what is kept grows as the square root
// of the values and not as the values:
//
//   for (std::uint64_t done = 0; done < units;) {
//       const std::uint64_t end = search.roundEnd(done);
//       ... the values of units [done, end) into tallies, absorbed ...
//       done = end;
//       done < units ? search.closeRound(done) : search.closePass();
//   }
//
// The narrowing assumes that the units are alike and independent (the trials of a Monte Carlo):
// the values below the rank among the first units then vary as a hypergeometric count, and the
// window reaches far beyond its spread. Values in any order are still found exactly: when the
// rank is outside the window at the end of the pass, the next passes find it.
//
// Bins are laid over the values' order as doubles (their bit patterns, read as ordinals), not
// over their magnitude: a pass narrows any interval by a factor of over a hundred, so no entry
// takes more than ten passes, whatever its values. Within one binary order of magnitude the
// bins are of equal width. The values must not be NaN; -0 counts as 0. A value is found bit for
// bit, whatever the split of the work.
class RankSearch {
public:
    static constexpr std::size_t kBins = 256;

    // `keptValuesBudget`: how many values a pass may keep over all entries. `units`: the units
    // of work of a pass, which may come in rounds; 0 for passes in one piece.
    RankSearch(std::span<const RankQuery> queries, std::size_t keptValuesBudget,
               std::uint64_t units = 0);

    bool finished() const { return m_unfinished == 0; }
    std::size_t passes() const { return m_passes; }
    // How many values of one entry a pass may keep.
    std::size_t keepLimit() const { return m_keepLimit; }

    // Before the first pass: a guess that the entry's rank lies among its values in
    // [low, high]. The first pass then keeps those values and counts the ones below instead
    // of counting into bins or keeping them all; when the guess holds, the entry is found in
    // that one pass, and when not, the pass has still narrowed it to the values on one side.
    // Keeping more than keepLimit() values is allowed but defeats the budget.
    void guess(std::size_t entry, double low, double high);

    // A tally for this round, on any thread: one that an earlier round gave back when there is
    // one, so that its room for values is not taken anew every round.
    RankTally makeTally();
    void absorb(RankTally&& tally);

    // Runs body(i) for every i in [0, count), in any order, on any threads.
    using ForEachIndex =
        std::function<void(std::size_t count, const std::function<void(std::size_t)>& body)>;

    // Where the round that starts after `done` units of this pass ends: the pass's end when it
    // comes in one piece.
    std::uint64_t roundEnd(std::uint64_t done) const;
    // Ends a round after `done` units of the pass, before its end: takes in the tallies and
    // narrows the windows.
    void closeRound(std::uint64_t done, const ForEachIndex& forEach = {});
    // Ends a pass, the entries one by one or, with `forEach`, as it runs them. Throws
    // std::logic_error when a pass did not deliver the same values again.
    void closePass(const ForEachIndex& forEach = {});

    // The value of rank `rank` among the entry's values, once finished.
    double value(std::size_t entry) const { return m_entries[entry].found; }

private:
    friend class RankTally;

    enum class Stage { Count, Keep, Window, Found };

    // What the passes know of one entry: its rank lies among the `inInterval` values whose
    // ordinals are in [first, last], at `rank` within them. A counting pass puts the ordinals
    // below `binStart` in bin 0 and the others in bins of 2^binShift from bin 1 on, the rest
    // in the last bin.
    struct Entry {
        Stage stage = Stage::Count;
        std::uint64_t rank = 1;
        std::uint64_t inInterval = 0;
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::uint64_t binStart = 0;
        unsigned binShift = 0;
        // A window pass keeps the values with ordinals in [windowFirst, windowLast].
        std::uint64_t windowFirst = 0;
        std::uint64_t windowLast = 0;
        // The window admits so many of the values that most groups hold one: a tally keeps
        // them without first testing each group.
        bool wideWindow = false;
        double found = 0.0;
        // What the rounds of this pass have kept so far.
        RankWindow window;
    };

    void planNextPass(Entry& entry) const;
    double windowValues(const RankQuery& query) const;
    bool streams(const RankQuery& query) const;
    void takeIn(std::size_t e);
    void narrow(Entry& entry, std::uint64_t done) const;
    void closeEntry(std::size_t e);
    void closeCount(Entry& entry, std::span<const std::uint32_t> counts);
    void closeKeep(Entry& entry, std::vector<double>& kept);
    void closeWindow(Entry& entry, std::uint64_t below, std::vector<double>& kept);
    void pick(Entry& entry, std::vector<double>& kept, std::uint64_t rank);
    void forEachEntry(const ForEachIndex& forEach, const std::function<void(std::size_t)>& body);

    std::vector<Entry> m_entries;
    std::size_t m_keepLimit = 0; // per entry
    std::uint64_t m_units = 0;
    std::uint64_t m_roundGrowthDivisor = 1; // a round adds the units done over this
    std::size_t m_unfinished = 0;
    std::size_t m_passes = 0;
    bool m_counting = false;             // some entry counts into bins this pass
    std::vector<std::uint32_t> m_counts; // kBins per entry, the rounds' so far
    std::vector<RankTally> m_tallies;    // this round so far
    std::unique_ptr<std::mutex> m_spareMutex = std::make_unique<std::mutex>(); // movable
    std::vector<RankTally> m_spareTallies; // emptied, for the next rounds
    void spareTallies();
};

// One share of a pass: the values it was given, counted or kept as the pass plans.
class RankTally {
public:
    void add(std::size_t entry, std::span<const double> values);

private:
    friend class RankSearch;
    explicit RankTally(const RankSearch& search);
    // Empty again for the search's next round, with the room it had.
    void clear();
    void addToWindow(std::size_t entry, const RankSearch::Entry& plan,
                     std::span<const double> values);
    void addToWideWindow(std::size_t entry, const RankSearch::Entry& plan,
                         std::span<const double> values);

    const RankSearch* m_search;
    std::vector<std::uint32_t> m_counts;     // kBins per entry, when some entry counts
    std::vector<std::uint64_t> m_below;      // per entry, values below a window
    std::vector<std::vector<double>> m_kept; // per entry
};

} // namespace stepatt
