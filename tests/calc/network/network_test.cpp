// SPDX-License-Identifier: GPL-3.0-or-later
// The worst case of every kind against a search over every corner of the parts' bands.
#include "network_fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace stepatt::network {
namespace {

constexpr long double kTolerance = 0.05L;

class WorstCase : public ::testing::TestWithParam<test::SmallDesign> {};

TEST_P(WorstCase, EqualsTheLowestAndHighestOfEveryCorner) {
    const std::unique_ptr<Network> network = GetParam().design();
    const Surroundings surroundings = GetParam().surroundings();
    // Every physical part at either end of its band, each of a two-part value's on its own.
    const std::vector<long double> standard = network->physicalOhm();
    const std::size_t parts = standard.size();
    ASSERT_LE(parts, 16u);
    const std::vector<DbRange> worst = network->worstCase(surroundings, kTolerance);
    ASSERT_EQ(worst.size(), network->positionCount());
    for (std::size_t position = 0; position < network->positionCount(); ++position) {
        long double lowest = std::numeric_limits<long double>::infinity();
        long double highest = -lowest;
        for (std::uint32_t corner = 0; corner < (1u << parts); ++corner) {
            std::vector<long double> values(standard);
            for (std::size_t i = 0; i < parts; ++i) {
                values[i] *= (corner >> i) & 1 ? 1 + kTolerance : 1 - kTolerance;
            }
            const long double level =
                network->evaluate(position, test::joinedValues(*network, values), surroundings)
                    .actualDb;
            lowest = std::min(lowest, level);
            highest = std::max(highest, level);
        }
        EXPECT_NEAR(worst[position].lowDb, lowest, 1e-12L) << "position " << position;
        EXPECT_NEAR(worst[position].highDb, highest, 1e-12L) << "position " << position;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorstCase, ::testing::ValuesIn(test::smallDesigns()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(TwoParts, WorstCase, ::testing::ValuesIn(test::twoPartDesigns()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stepatt::network
