// SPDX-License-Identifier: GPL-3.0-or-later
// A percentile's window as the rounds of a pass narrow it, held to a full sort of the values it
// has seen: it never loses a value of the ranks it must hold, and it counts those below it.
#include "calc/counter_random.h"
#include "calc/rank_window.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace stepatt {
namespace {

struct Values {
    const char* name;
    std::function<double(std::uint64_t)> value;
};

std::vector<Values> valueSets() {
    return {
        {"uniform", [](std::uint64_t i) { return unitInterval(splitMix64At(3, i)); }},
        {"near 1, a tail above",
         [](std::uint64_t i) { return 1.0 + 1e-3 * unitInterval(splitMix64At(5, i)) * (i % 7); }},
        {"rising", [](std::uint64_t i) { return static_cast<double>(i); }},
        {"all equal", [](std::uint64_t) { return 0.75; }},
        {"a few ulps apart",
         [](std::uint64_t i) {
             return std::bit_cast<double>(std::bit_cast<std::uint64_t>(1.0) + i % 5);
         }},
        {"smallest and largest",
         [](std::uint64_t i) {
             return i % 3 ? std::numeric_limits<double>::max()
                          : -std::numeric_limits<double>::max();
         }},
        {"signed zeros and infinities",
         [](std::uint64_t i) {
             const double values[] = {-0.0, 0.0, std::numeric_limits<double>::infinity(), -1.0,
                                      -std::numeric_limits<double>::infinity()};
             return values[i % 5];
         }},
    };
}

// Feeds the window rounds of values as a tally would (the ones inside kept, the ones below
// counted), narrowing it after each to ranks around the 95th percentile of those seen, and
// checks after each narrowing that the ranks it was asked to hold are inside when they were
// before. The values in order (rising, cycling) move those ranks out of the window too.
TEST(RankWindow, HoldsTheRanksItIsNarrowedToAndCountsWhatIsBelow) {
    for (const Values& set : valueSets()) {
        for (const double slack : {1.0, 0.0}) {
            SCOPED_TRACE(::testing::Message() << set.name << ", slack " << slack);
            RankWindow window;
            window.setSlack(slack);
            std::vector<double> seen;
            std::uint64_t next = 0;
            for (std::uint64_t round = 64; round <= 8192; round *= 2) {
                std::vector<double> kept;
                std::uint64_t below = 0;
                for (; next < round; ++next) {
                    const double v = set.value(next) + 0.0;
                    seen.push_back(v);
                    below += v < window.low() ? 1 : 0;
                    if (v >= window.low() && v <= window.high()) {
                        kept.push_back(v);
                    }
                }
                window.takeIn(kept, below);
                const auto n = static_cast<double>(seen.size());
                const double lowRank = std::floor(0.95 * n - 0.02 * n);
                const double highRank = std::ceil(0.95 * n + 0.02 * n);
                std::vector<double> sorted = seen;
                std::sort(sorted.begin(), sorted.end());
                const double lowValue = sorted[static_cast<std::size_t>(lowRank) - 1];
                const double highValue = sorted[static_cast<std::size_t>(highRank) - 1];
                // A window only narrows: it holds the ranks after if it held them before.
                const bool held = window.low() <= lowValue && highValue <= window.high();
                window.narrow(lowRank, highRank);
                EXPECT_LE(window.low(), window.high());
                if (held) {
                    EXPECT_LE(window.low(), lowValue);
                    EXPECT_GE(window.high(), highValue);
                }
            }
            // What the window gives at the end: every value seen inside it, and the count below.
            std::vector<double> inside = window.values();
            std::sort(inside.begin(), inside.end());
            std::vector<double> expected;
            std::uint64_t expectedBelow = 0;
            for (const double v : seen) {
                expectedBelow += v < window.low() ? 1 : 0;
                if (v >= window.low() && v <= window.high()) {
                    expected.push_back(v);
                }
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(window.below(), expectedBelow);
            EXPECT_EQ(inside, expected);
        }
    }
}

} // namespace
} // namespace stepatt
