// SPDX-License-Identifier: GPL-3.0-or-later
// The percentile search over repeated passes, held to a full sort of the same values.
#include "calc/counter_random.h"
#include "calc/rank_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <vector>

namespace stepatt {
namespace {

// An entry's values, the same in every pass.
using ValueStream = std::function<double(std::uint64_t index)>;

struct Stream {
    const char* name;
    std::uint64_t count;
    RankQuery query; // count filled in from the stream
    ValueStream value;
};

// A normal variate for each index (Box-Muller over two draws of the index's own stream).
double normalAt(std::uint64_t index, double scale) {
    const double u = 1.0 - unitInterval(splitMix64At(index, 0));
    const double v = unitInterval(splitMix64At(index, 1));
    return scale * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

std::vector<Stream> streams() {
    return {
        {"normal",
         50'000,
         {0, 47'500, -3.0, 3.0},
         [](std::uint64_t i) { return normalAt(i, 1.0); }},
        {"ratios near 1",
         50'000,
         {0, 47'500, 1.0, 1.05},
         [](std::uint64_t i) { return 1.0 + 0.01 * std::fabs(normalAt(i, 1.0)); }},
        {"typical range far off",
         20'000,
         {0, 19'000, 1e6, 2e6},
         [](std::uint64_t i) { return normalAt(i, 1e-3); }},
        {"beyond the typical range",
         20'000,
         {0, 19'990, 0.0, 1.0},
         [](std::uint64_t i) { return 1e9 * normalAt(i, 1.0); }},
        {"all equal", 30'000, {0, 28'500, 0.0, 1.0}, [](std::uint64_t) { return 0.75; }},
        {"two values",
         30'000,
         {0, 15'000, 0.0, 1.0},
         [](std::uint64_t i) { return i % 2 ? 1.0 : std::nextafter(1.0, 2.0); }},
        {"a few ulps apart",
         40'000,
         {0, 39'999, 1.0, 1.0 + 1e-15},
         [](std::uint64_t i) {
             return std::bit_cast<double>(std::bit_cast<std::uint64_t>(1.0) + i % 600);
         }},
        {"smallest and largest",
         1'000,
         {0, 1, -1.0, 1.0},
         [](std::uint64_t i) {
             return i % 3 ? std::numeric_limits<double>::max()
                          : -std::numeric_limits<double>::max();
         }},
        {"subnormal",
         10'000,
         {0, 9'000, 0.0, 1.0},
         [](std::uint64_t i) {
             return std::numeric_limits<double>::denorm_min() * double(i % 97);
         }},
        {"one value", 1, {0, 1, 0.0, 1.0}, [](std::uint64_t) { return -2.5; }},
    };
}

double sortedRank(const Stream& s, std::uint64_t rank) {
    std::vector<double> all;
    for (std::uint64_t i = 0; i < s.count; ++i) {
        all.push_back(s.value(i));
    }
    std::sort(all.begin(), all.end());
    return all[rank - 1];
}

// Runs the search with each pass's values split among `tallies` tallies in blocks of `block`,
// the tallies visited in turn.
RankSearch search(const std::vector<Stream>& all, std::size_t budget, std::size_t tallies,
                  std::size_t block, const std::function<void(RankSearch&)>& guess = {}) {
    std::vector<RankQuery> queries;
    for (const Stream& s : all) {
        RankQuery query = s.query;
        query.count = s.count;
        queries.push_back(query);
    }
    RankSearch search(queries, budget);
    if (guess) {
        guess(search);
    }
    std::vector<double> values;
    while (!search.finished()) {
        if (search.passes() > 100) {
            ADD_FAILURE() << "no end after 100 passes";
            break;
        }
        std::vector<RankTally> parts;
        for (std::size_t t = 0; t < tallies; ++t) {
            parts.push_back(search.makeTally());
        }
        for (std::size_t e = 0; e < all.size(); ++e) {
            for (std::uint64_t first = 0; first < all[e].count; first += block) {
                values.clear();
                for (std::uint64_t i = first;
                     i < std::min<std::uint64_t>(first + block, all[e].count); ++i) {
                    values.push_back(all[e].value(i));
                }
                parts[(first / block) % tallies].add(e, values);
            }
        }
        for (RankTally& part : parts) {
            search.absorb(std::move(part));
        }
        if (tallies % 2 == 1) {
            search.closePass();
        } else { // the entries closed in another order, as threads may
            search.closePass([](std::size_t count, const std::function<void(std::size_t)>& body) {
                for (std::size_t i = count; i-- > 0;) {
                    body(i);
                }
            });
        }
    }
    return search;
}

TEST(RankSearch, FindsWhatAFullSortFinds) {
    const std::vector<Stream> all = streams();
    struct Split {
        std::size_t budget; // values kept in a pass, over all entries
        std::size_t tallies;
        std::size_t block;
    };
    // A budget that keeps everything at once, one that needs a counting pass, one so small
    // that the bins must narrow several times.
    for (const Split split :
         {Split{1u << 20, 1, 1000}, Split{20'000, 3, 16}, Split{40, 7, 333}, Split{40, 2, 50}}) {
        SCOPED_TRACE(::testing::Message()
                     << "budget " << split.budget << ", " << split.tallies << " tallies");
        const RankSearch found = search(all, split.budget, split.tallies, split.block);
        EXPECT_LE(found.passes(), 10u);
        for (std::size_t e = 0; e < all.size(); ++e) {
            SCOPED_TRACE(all[e].name);
            EXPECT_EQ(found.value(e), sortedRank(all[e], all[e].query.rank));
        }
    }
}

// Values within their typical range and one binary order of magnitude, as the tolerance
// analysis gives them: kept at once when they fit, else one counting pass narrows them to a
// bin that fits.
TEST(RankSearch, TakesOnePassWhenTheValuesFitAndTwoWhenNot) {
    const std::vector<Stream> normal = {streams()[1]};
    EXPECT_EQ(search(normal, normal[0].count, 2, 64).passes(), 1u);
    EXPECT_EQ(search(normal, normal[0].count / 50, 2, 64).passes(), 2u);
}

// A guessed window finds the rank in one pass when it holds it, and the search still finds it
// when it does not.
TEST(RankSearch, GuessedWindowFindsInOnePassOrNarrows) {
    const std::vector<Stream> near1 = {streams()[1]};
    std::vector<double> sorted;
    for (std::uint64_t i = 0; i < near1[0].count; ++i) {
        sorted.push_back(near1[0].value(i));
    }
    std::sort(sorted.begin(), sorted.end());
    const std::size_t at = near1[0].query.rank - 1;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Guess {
        const char* name;
        double low;
        double high;
        bool onePass;
    };
    for (const Guess& guess : {
             Guess{"around it", sorted[at - 200], sorted[at + 200], true},
             Guess{"just the value", sorted[at], sorted[at], true},
             Guess{"from the bottom", -kInf, sorted[at], true},
             Guess{"to the top", sorted[at], kInf, true},
             Guess{"above it", sorted[at + 1], sorted[at + 300], false},
             Guess{"below it", sorted[at - 300], sorted[at - 1], false},
             Guess{"far below", -kInf, 0.5, false},
             Guess{"upside down, not taken", 2.0, 1.0, false},
         }) {
        SCOPED_TRACE(guess.name);
        const RankSearch found =
            search(near1, 1000, 3, 64, [&](RankSearch& s) { s.guess(0, guess.low, guess.high); });
        EXPECT_EQ(found.value(0), sorted[at]);
        if (guess.onePass) {
            EXPECT_EQ(found.passes(), 1u);
        } else {
            EXPECT_GT(found.passes(), 1u);
        }
    }
}

// Runs the search with passes in rounds of `units` units, each unit delivering count / units
// values of every entry, split among two tallies.
RankSearch searchInRounds(const std::vector<Stream>& all, std::size_t budget, std::uint64_t units) {
    std::vector<RankQuery> queries;
    for (const Stream& s : all) {
        RankQuery query = s.query;
        query.count = s.count;
        queries.push_back(query);
    }
    RankSearch search(queries, budget, units);
    std::vector<double> values;
    while (!search.finished() && search.passes() <= 100) {
        for (std::uint64_t done = 0; done < units;) {
            const std::uint64_t end = search.roundEnd(done);
            std::vector<RankTally> parts;
            parts.push_back(search.makeTally());
            parts.push_back(search.makeTally());
            for (std::size_t e = 0; e < all.size(); ++e) {
                const std::uint64_t perUnit = all[e].count / units;
                for (std::uint64_t unit = done; unit < end; ++unit) {
                    values.clear();
                    for (std::uint64_t i = unit * perUnit; i < (unit + 1) * perUnit; ++i) {
                        values.push_back(all[e].value(i));
                    }
                    parts[unit % 2].add(e, values);
                }
            }
            for (RankTally& part : parts) {
                search.absorb(std::move(part));
            }
            done = end;
            if (done < units) {
                search.closeRound(done);
            } else {
                search.closePass();
            }
        }
    }
    return search;
}

// Values in rounds: random ones found in one pass whether or not all of them fit at once, and
// values in an order that misleads the narrowing (sorted, alternating, cycling, two extremes)
// still found exactly.
TEST(RankSearch, RoundsFindWhatAFullSortFinds) {
    std::vector<Stream> all;
    for (const Stream& s : streams()) {
        if (s.count % 1000 == 0) {
            all.push_back(s);
        }
    }
    all.push_back({"rising", 20'000, {0, 19'000, 0.0, 1.0}, [](std::uint64_t i) {
                       return static_cast<double>(i);
                   }});
    all.push_back({"falling", 20'000, {0, 1'000, 0.0, 1.0}, [](std::uint64_t i) {
                       return -static_cast<double>(i);
                   }});
    for (const std::size_t budget : {std::size_t{1} << 20, std::size_t{40'000}, std::size_t{40}}) {
        SCOPED_TRACE(::testing::Message() << "budget " << budget);
        const RankSearch found = searchInRounds(all, budget, 1000);
        for (std::size_t e = 0; e < all.size(); ++e) {
            SCOPED_TRACE(all[e].name);
            EXPECT_EQ(found.value(e), sortedRank(all[e], all[e].query.rank));
        }
    }
    const std::vector<Stream> random = {streams()[0], streams()[1]};
    EXPECT_EQ(searchInRounds(random, std::size_t{1} << 20, 1000).passes(), 1u);
    EXPECT_EQ(searchInRounds(random, 10'000, 1000).passes(), 1u);
}

TEST(RankSearch, PassThatDeliversOtherValuesIsAnError) {
    RankSearch search(std::vector<RankQuery>{{1000, 950, 0.0, 1.0}}, 10);
    std::vector<double> values(1000, 0.5);
    RankTally first = search.makeTally();
    first.add(0, values);
    search.absorb(std::move(first));
    search.closePass();
    values.pop_back();
    RankTally second = search.makeTally();
    second.add(0, values);
    search.absorb(std::move(second));
    EXPECT_THROW(search.closePass(), std::logic_error);
}

TEST(RankSearch, RankOutsideTheValuesIsRefused) {
    for (const RankQuery& query :
         {RankQuery{0, 1, 0.0, 1.0}, RankQuery{10, 0, 0.0, 1.0}, RankQuery{10, 11, 0.0, 1.0}}) {
        EXPECT_THROW(RankSearch(std::vector<RankQuery>{query}, 100), std::invalid_argument);
    }
}

} // namespace
} // namespace stepatt
