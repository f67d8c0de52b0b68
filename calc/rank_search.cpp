// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/rank_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace stepatt {

namespace {

constexpr std::size_t kBins = RankSearch::kBins;
// Bin 0 takes what lies before the linear bins and the last bin what lies after them, so no value
// of the interval goes uncounted when the linear bins cover just part of it.
constexpr std::uint64_t kLinearBins = kBins - 2; // between the bins below and above
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// The double's place in the order of all doubles: negative ones have their bits flipped,
// positive ones their sign bit set, so that unsigned comparison orders them as values.
std::uint64_t ordinal(double value) {
    // The comparison is true for -0 as well, which gives both zeros the same ordinal. Otherwise
    // two equal values would have different places.
    const auto bits = std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
    return (bits & kSignBit) ? ~bits : bits | kSignBit;
}

double fromOrdinal(std::uint64_t ordinal) {
    return std::bit_cast<double>((ordinal & kSignBit) ? ordinal & ~kSignBit : ~ordinal);
}

// The smallest shift that spreads `span` + 1 ordinals over the linear bins.
unsigned shiftFor(std::uint64_t span) {
    unsigned shift = 0;
    // With 6 linear bins a span of 20 needs a shift of 2: 20 >> 1 is 10, still too many, and 20 >>
    // 2 is 5, the last of bins 0 to 5.
    while ((span >> shift) >= kLinearBins) {
        ++shift;
    }
    return shift;
}

// Two doubles side by side in a vector register, and the lanes a comparison gives (-1 true).
using DoublePair = double __attribute__((vector_size(16)));
using LanePair = std::int64_t __attribute__((vector_size(16)));

// start + (k << shift), if it is an ordinal at all.
std::optional<std::uint64_t> binEdge(std::uint64_t start, std::uint64_t k, unsigned shift) {
    constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
    // Both tests come before the sum, as unsigned arithmetic would wrap silently: the first covers
    // the shift, the second the addition.
    if (k > (kLast >> shift) || (k << shift) > kLast - start) {
        return std::nullopt;
    }
    return start + (k << shift);
}

// The units of the first round of a pass in rounds, and how much each round adds to the units
// done before it: a window set from n units admits about 1 / sqrt(n) of the values that follow,
// and a window that is narrowed often keeps fewer of them, at the cost of a round.
constexpr std::uint64_t kFirstRoundUnits = 64;
// How the rounds go as the windows' values take more of the budget: up to a share of it, a round
// adds the units done over a divisor, and a window may leave so many values outside it per value
// inside. The values of a round, and those left outside, come on top of those the windows keep;
// a round costs a pass over what the windows keep, and a meeting of the threads.
struct RoundPace {
    double budgetShare;
    std::uint64_t growthDivisor;
    double slack;
};
constexpr RoundPace kRoundPaces[] = {
    {0.1, 1, 1.0},
    {0.5, 4, 0.0},
    {std::numeric_limits<double>::infinity(), 16, 0.0},
};
// How many standard deviations of the count below the rank a window reaches either side: a
// rank outside the window is a chance of about one in two million at each narrowing.
constexpr double kRoundReach = 5.0;
// Above this share of the values in its window, a group of eight holds one more often than not,
// and testing the groups first mispredicts more than it saves.
constexpr double kWideWindowShare = 1.0 / 12;

} // namespace

RankSearch::RankSearch(std::span<const RankQuery> queries, std::size_t keptValuesBudget,
                       std::uint64_t units)
    : m_entries(queries.size()),
      m_keepLimit(queries.empty() ? 0
                                  : std::max<std::size_t>(keptValuesBudget / queries.size(), 1)),
      m_units(units), m_unfinished(queries.size()) {
    double windows = 0; // the values the windows of a pass in rounds may keep
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const RankQuery& query = queries[i];
        if (query.count == 0 || query.count > std::numeric_limits<std::uint32_t>::max() ||
            query.rank < 1 || query.rank > query.count) {
            throw std::invalid_argument("rank " + std::to_string(query.rank) + " of " +
                                        std::to_string(query.count) + " values");
        }
        Entry& entry = m_entries[i];
        entry.rank = query.rank;
        entry.inInterval = query.count;
        entry.first = 0;
        entry.last = std::numeric_limits<std::uint64_t>::max();
        planNextPass(entry);
        if (entry.stage == Stage::Count && streams(query)) {
            entry.stage = Stage::Keep; // the rounds narrow what it keeps
        }
        if (entry.stage == Stage::Count && query.typicalLow < query.typicalHigh) {
            // The first pass spreads its linear bins over the typical range only.
            const std::uint64_t start = ordinal(query.typicalLow);
            entry.binStart = start;
            entry.binShift = shiftFor(ordinal(query.typicalHigh) - start);
        }
        m_counting = m_counting || entry.stage == Stage::Count;
        if (m_units != 0 && entry.stage == Stage::Keep) {
            windows += windowValues(query);
            // Room for the most it keeps, once: no growth by copies that leave gaps behind.
            entry.window.reserve(static_cast<std::size_t>(windowValues(query)));
        }
    }
    const RoundPace& pace = *std::find_if(
        std::begin(kRoundPaces), std::end(kRoundPaces), [&](const RoundPace& candidate) {
            return windows <= candidate.budgetShare * static_cast<double>(keptValuesBudget);
        });
    m_roundGrowthDivisor = pace.growthDivisor;
    for (Entry& entry : m_entries) {
        entry.window.setSlack(pace.slack);
    }
    m_counts.assign(m_counting ? m_entries.size() * kBins : 0, 0);
}

// Whether a pass in rounds can keep the entry's values from its start, the first round all of
// them and then those of its window: at most the first round's values, or the values of a window
// reaching kRoundReach standard deviations either side, which are most (sqrt(count p (1 - p)) / 2)
// at half the pass, and a quarter as many again by the end of the round (the round that adds
// less when they are many).
double RankSearch::windowValues(const RankQuery& query) const {
    const double count = static_cast<double>(query.count);
    const double firstRound = count / static_cast<double>(m_units) *
                              static_cast<double>(std::min(m_units, kFirstRoundUnits));
    const double p = static_cast<double>(query.rank) / count;
    const double window = 1.25 * kRoundReach * std::sqrt(count * p * (1.0 - p)) + 2.0;
    return std::min(count, std::max(firstRound, window));
}

bool RankSearch::streams(const RankQuery& query) const {
    return m_units != 0 && windowValues(query) <= static_cast<double>(m_keepLimit);
}

void RankSearch::planNextPass(Entry& entry) const {
    // Few enough values are left to store them, so the next pass is the last one for this entry.
    if (entry.inInterval <= m_keepLimit) {
        entry.stage = Stage::Keep;
        return;
    }
    entry.stage = Stage::Count;
    entry.binStart = entry.first;
    entry.binShift = shiftFor(entry.last - entry.first);
}

void RankSearch::guess(std::size_t entry, double low, double high) {
    Entry& e = m_entries[entry];
    if (m_passes != 0 || e.stage == Stage::Found || !(low <= high)) {
        return;
    }
    e.stage = Stage::Window;
    e.windowFirst = ordinal(low);
    e.windowLast = ordinal(high);
    e.window = RankWindow(low, high);
}

RankTally RankSearch::makeTally() {
    {
        const std::lock_guard lock(*m_spareMutex);
        if (!m_spareTallies.empty()) {
            RankTally tally = std::move(m_spareTallies.back());
            m_spareTallies.pop_back();
            tally.clear();
            return tally;
        }
    }
    return RankTally(*this);
}

void RankSearch::spareTallies() {
    for (RankTally& tally : m_tallies) {
        m_spareTallies.push_back(std::move(tally));
    }
    m_tallies.clear();
}

void RankSearch::absorb(RankTally&& tally) {
    // Takes no lock, so calls from several threads must be kept from overlapping.
    m_tallies.push_back(std::move(tally));
}

std::uint64_t RankSearch::roundEnd(std::uint64_t done) const {
    const bool keeping = std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& entry) {
        return entry.stage == Stage::Keep || entry.stage == Stage::Window;
    });
    if (m_passes != 0 || !keeping) {
        return m_units;
    }
    const std::uint64_t step = std::max(done / m_roundGrowthDivisor, kFirstRoundUnits);
    return std::min(m_units, done + step);
}

void RankSearch::forEachEntry(const ForEachIndex& forEach,
                              const std::function<void(std::size_t)>& body) {
    if (forEach) {
        forEach(m_entries.size(), body);
    } else {
        for (std::size_t e = 0; e < m_entries.size(); ++e) {
            body(e);
        }
    }
}

// The round's tallies are merged entry by entry, on the threads that close the entries.
void RankSearch::closeRound(std::uint64_t done, const ForEachIndex& forEach) {
    forEachEntry(forEach, [this, done](std::size_t e) {
        takeIn(e);
        narrow(m_entries[e], done);
    });
    spareTallies();
}

void RankSearch::closePass(const ForEachIndex& forEach) {
    forEachEntry(forEach, [this](std::size_t e) { closeEntry(e); });
    m_unfinished = static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [](const Entry& entry) { return entry.stage != Stage::Found; }));
    spareTallies();
    ++m_passes;
    m_counting = std::any_of(m_entries.begin(), m_entries.end(),
                             [](const Entry& entry) { return entry.stage == Stage::Count; });
    m_counts.assign(m_counting ? m_entries.size() * kBins : 0, 0);
}

// One entry's share of the tallies absorbed since the last round, added to the pass's.
void RankSearch::takeIn(std::size_t e) {
    Entry& entry = m_entries[e];
    if (entry.stage == Stage::Count) {
        std::uint32_t* counts = m_counts.data() + e * kBins;
        for (const RankTally& tally : m_tallies) {
            for (std::size_t b = 0; b < kBins; ++b) {
                counts[b] += tally.m_counts[e * kBins + b];
            }
        }
        return;
    }
    if (entry.stage == Stage::Found) {
        return;
    }
    for (RankTally& tally : m_tallies) {
        entry.window.takeIn(tally.m_kept[e], tally.m_below[e]);
        tally.m_kept[e].clear();
    }
}

// After `done` units of the first pass: the rank's count of values below it among those seen is
// hypergeometric (n of N values drawn, a share p = rank / N below it), so the window keeps the
// values seen of ranks within kRoundReach standard deviations of n p, the values below counted.
void RankSearch::narrow(Entry& entry, std::uint64_t done) const {
    const bool keeping = entry.stage == Stage::Window || entry.stage == Stage::Keep;
    if (!keeping || m_passes != 0 || entry.inInterval < 2) {
        return;
    }
    const auto all = static_cast<long double>(entry.inInterval);
    const auto seen = static_cast<double>(all * done / static_cast<long double>(m_units));
    const double p = static_cast<double>(entry.rank) / static_cast<double>(all);
    const double spread = std::sqrt(seen * p * (1.0 - p) * (static_cast<double>(all) - seen) /
                                    (static_cast<double>(all) - 1.0));
    const double reach = kRoundReach * spread + 1.0;
    const double lowRank = std::floor(seen * p - reach);
    const double highRank = std::ceil(seen * p + reach);
    entry.window.narrow(lowRank, highRank);
    entry.wideWindow = static_cast<double>(entry.window.kept()) > kWideWindowShare * seen;
    const bool open = std::isinf(entry.window.low()) && std::isinf(entry.window.high()) &&
                      entry.window.low() < entry.window.high();
    if (!open) {
        entry.stage = Stage::Window;
        entry.windowFirst = ordinal(entry.window.low());
        entry.windowLast = ordinal(entry.window.high());
    }
}

void RankSearch::closeEntry(std::size_t e) {
    takeIn(e);
    Entry& entry = m_entries[e];
    if (entry.stage == Stage::Count) {
        closeCount(entry, std::span(m_counts).subspan(e * kBins, kBins));
    } else if (entry.stage == Stage::Keep) {
        closeKeep(entry, entry.window.values());
    } else if (entry.stage == Stage::Window) {
        // Narrowed to the bins around the rank first: the pick then selects among a few values.
        const auto rank = static_cast<double>(entry.rank);
        entry.window.narrow(rank, rank);
        std::vector<double>& kept = entry.window.values();
        closeWindow(entry, entry.window.below(), kept);
    }
    entry.window = RankWindow();
}

// Walks the bins up to the one that holds the rank and makes it the new interval. With counts 3,
// 2, 4 and rank 7, five values lie below bin 2, so the search goes on for rank 2 of 4 there.
void RankSearch::closeCount(Entry& entry, std::span<const std::uint32_t> counts) {
    std::uint64_t total = 0;
    for (const std::uint32_t count : counts) {
        total += count;
    }
    // Also what ends the loop below: the rank is at most inInterval, so with equal totals it is
    // reached before the bins run out.
    if (total != entry.inInterval) {
        throw std::logic_error("a pass did not deliver the values of the one before");
    }
    std::size_t bin = 0;
    std::uint64_t below = 0;
    while (below + counts[bin] < entry.rank) {
        below += counts[bin];
        ++bin;
    }
    // The bin's ordinals, as the tallies assign them.
    std::uint64_t first = entry.first;
    std::uint64_t last = entry.last;
    // Bin 0 has no width of its own; it runs from the start of the interval to just before the
    // linear bins.
    if (bin == 0) {
        last = entry.binStart - 1; // not empty, so binStart > first
    } else {
        // Not empty, so its lower edge is an ordinal.
        first = std::max(first, *binEdge(entry.binStart, bin - 1, entry.binShift));
        // Bin b starts at edge b - 1 and ends just before edge b. The last bin has no such end,
        // nor has a bin whose next edge would pass the largest ordinal; both run to the end of the
        // interval.
        const std::optional<std::uint64_t> next = binEdge(entry.binStart, bin, entry.binShift);
        if (bin + 1 < kBins && next) {
            last = std::min(last, *next - 1);
        }
    }
    // From here on the rank counts within the bin, so it must be reduced together with the
    // interval.
    entry.rank -= below;
    entry.inInterval = counts[bin];
    entry.first = first;
    entry.last = last;
    // All the values left share one ordinal and are equal. This ends the search for a value
    // repeated more often than the keep limit, which no further pass could split.
    if (first == last) {
        entry.found = fromOrdinal(first);
        entry.stage = Stage::Found;
        return;
    }
    planNextPass(entry);
}

void RankSearch::closeKeep(Entry& entry, std::vector<double>& kept) {
    if (kept.size() != entry.inInterval) {
        throw std::logic_error("a pass did not deliver the values of the one before");
    }
    pick(entry, kept, entry.rank);
}

// Three outcomes: the rank is in the window, below it or above it. Of 1000 values with 480 below
// and 40 inside, rank 500 is the 20th of those kept, while rank 530 becomes rank 10 of the 480
// above. A miss costs one pass, and the next is planned on the side that holds the rank.
void RankSearch::closeWindow(Entry& entry, std::uint64_t below, std::vector<double>& kept) {
    const std::uint64_t inWindow = kept.size();
    // A sum short of the interval is no error here, because values above the window are not
    // counted.
    if (below + inWindow > entry.inInterval) {
        throw std::logic_error("a pass did not deliver the values of the one before");
    }
    if (entry.rank > below && entry.rank <= below + inWindow) {
        pick(entry, kept, entry.rank - below);
        return;
    }
    if (entry.rank <= below) {
        entry.last = entry.windowFirst - 1; // values below the window, so windowFirst > 0
        entry.inInterval = below;
    } else {
        entry.first = entry.windowLast + 1; // values above it, so windowLast is not the last
        entry.rank -= below + inWindow;
        entry.inInterval -= below + inWindow;
    }
    planNextPass(entry);
}

void RankSearch::pick(Entry& entry, std::vector<double>& kept, std::uint64_t rank) {
    const auto nth = kept.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    // Selects without a full sort and leaves `kept` reordered, which does no harm as the callers
    // do not read it again.
    std::nth_element(kept.begin(), nth, kept.end());
    entry.found = *nth;
    entry.stage = Stage::Found;
}

RankTally::RankTally(const RankSearch& search)
    : m_search(&search), m_counts(search.m_counting ? search.m_entries.size() * kBins : 0, 0),
      m_below(search.m_entries.size(), 0), m_kept(search.m_entries.size()) {}

void RankTally::clear() {
    m_counts.assign(m_search->m_counting ? m_search->m_entries.size() * kBins : 0, 0);
    m_below.assign(m_search->m_entries.size(), 0);
    for (std::vector<double>& kept : m_kept) {
        kept.clear();
    }
}

void RankTally::add(std::size_t entry, std::span<const double> values) {
    const RankSearch::Entry& plan = m_search->m_entries[entry];
    const std::uint64_t first = plan.first;
    const std::uint64_t last = plan.last;
    if (plan.stage == RankSearch::Stage::Count) {
        std::uint32_t* counts = m_counts.data() + entry * kBins;
        const std::uint64_t binStart = plan.binStart;
        const unsigned binShift = plan.binShift;
        for (const double v : values) {
            const std::uint64_t place = ordinal(v);
            if (place < first || place > last) {
                continue;
            }
            const std::uint64_t bin =
                place < binStart
                    ? 0
                    : std::min<std::uint64_t>(((place - binStart) >> binShift) + 1, kBins - 1);
            ++counts[bin];
        }
    } else if (plan.stage == RankSearch::Stage::Window && plan.wideWindow) {
        addToWideWindow(entry, plan, values);
    } else if (plan.stage == RankSearch::Stage::Window) {
        addToWindow(entry, plan, values);
    } else if (plan.stage == RankSearch::Stage::Keep) {
        std::vector<double>& kept = m_kept[entry];
        if (first == 0 && last == std::numeric_limits<std::uint64_t>::max()) {
            // Every value, as in the first round of a pass: -0 kept as 0.
            const std::size_t from = kept.size();
            kept.insert(kept.end(), values.begin(), values.end());
            for (std::size_t i = from; i < kept.size(); ++i) {
                kept[i] += 0.0;
            }
            return;
        }
        for (const double v : values) {
            const std::uint64_t place = ordinal(v);
            if (place >= first && place <= last) {
                kept.push_back(v == 0.0 ? 0.0 : v);
            }
        }
    }
}

// Compared as values, which order as the ordinals do but for -0, kept as 0. The values are
// counted a group at a time in the vector lanes; the few groups with a value in the window are
// gone over again, without a branch, into a buffer that is kept once per call.
void RankTally::addToWindow(std::size_t entry, const RankSearch::Entry& plan,
                            std::span<const double> values) {
    constexpr std::size_t kGroup = 8;
    const double low = fromOrdinal(plan.windowFirst);
    const double high = fromOrdinal(plan.windowLast);
    const DoublePair lowPair = {low, low};
    const DoublePair highPair = {high, high};
    std::vector<double>& kept = m_kept[entry];
    double buffer[8 * kGroup];
    std::size_t buffered = 0;
    const auto keepInside = [&](std::size_t start, std::size_t end) {
        for (std::size_t i = start; i < end; ++i) {
            buffer[buffered] = values[i] + 0.0;
            buffered += static_cast<std::size_t>(values[i] >= low) &
                        static_cast<std::size_t>(values[i] <= high);
        }
        if (buffered + kGroup > std::size(buffer)) {
            kept.insert(kept.end(), buffer, buffer + buffered);
            buffered = 0;
        }
    };
    std::uint64_t below = 0;
    std::size_t start = 0;
    for (; start + kGroup <= values.size(); start += kGroup) {
        LanePair belowLanes = {0, 0}; // -1 for each value below
        LanePair insideLanes = {0, 0};
        for (std::size_t i = 0; i < kGroup; i += 2) {
            DoublePair v;
            std::memcpy(&v, values.data() + start + i, sizeof v);
            belowLanes += v < lowPair;
            insideLanes |= (v >= lowPair) & (v <= highPair);
        }
        below -= static_cast<std::uint64_t>(belowLanes[0] + belowLanes[1]);
        if ((insideLanes[0] | insideLanes[1]) != 0) {
            keepInside(start, start + kGroup);
        }
    }
    for (; start < values.size(); ++start) {
        below += values[start] < low ? 1 : 0;
        keepInside(start, start + 1);
    }
    if (buffered != 0) {
        kept.insert(kept.end(), buffer, buffer + buffered);
    }
    m_below[entry] += below;
}

// The same values kept, every one gone over without a branch.
void RankTally::addToWideWindow(std::size_t entry, const RankSearch::Entry& plan,
                                std::span<const double> values) {
    constexpr std::size_t kChunk = 64;
    const double low = fromOrdinal(plan.windowFirst);
    const double high = fromOrdinal(plan.windowLast);
    std::vector<double>& kept = m_kept[entry];
    double buffer[kChunk];
    std::uint64_t below = 0;
    for (std::size_t start = 0; start < values.size(); start += kChunk) {
        const std::size_t end = std::min(values.size(), start + kChunk);
        std::size_t buffered = 0;
        for (std::size_t i = start; i < end; ++i) {
            const double v = values[i];
            buffer[buffered] = v + 0.0;
            buffered += static_cast<std::size_t>(v >= low) & static_cast<std::size_t>(v <= high);
            below += static_cast<std::uint64_t>(v < low);
        }
        kept.insert(kept.end(), buffer, buffer + buffered);
    }
    m_below[entry] += below;
}

} // namespace stepatt
