// SPDX-License-Identifier: GPL-3.0-or-later
// The network seen part by part: each network of every kind built from what its pairs give.
#include "calc/network/physical_network.h"
#include "network_fixtures.h"

#include <gtest/gtest.h>

namespace stepatt::network {
namespace {

class PhysicalNetworkOfKinds : public ::testing::TestWithParam<test::SmallDesign> {};

// Seen part by part, the network is every physical part with the same levels, worst case and
// uses: what a matching of measured parts assigns to.
TEST_P(PhysicalNetworkOfKinds, PartByPartTheNetworkIsTheSame) {
    const std::shared_ptr<const Network> network = GetParam().design();
    const std::shared_ptr<const Network> physical = physicalNetwork(network);
    ASSERT_NE(physical, network);
    EXPECT_EQ(physical->standardOhm(), network->physicalOhm());
    const Surroundings surroundings = GetParam().surroundings();
    const std::vector<Level> own = network->levels(network->standardOhm(), surroundings);
    const std::vector<Level> seen = physical->levels(physical->standardOhm(), surroundings);
    ASSERT_EQ(seen.size(), own.size());
    for (std::size_t p = 0; p < own.size(); ++p) {
        EXPECT_EQ(seen[p].actualDb, own[p].actualDb) << p;
    }
    const std::vector<DbRange> ownWorst = network->worstCase(surroundings, 0.02L);
    const std::vector<DbRange> seenWorst = physical->worstCase(surroundings, 0.02L);
    for (std::size_t p = 0; p < own.size(); ++p) {
        EXPECT_NEAR(seenWorst[p].lowDb, ownWorst[p].lowDb, 1e-12L) << p;
        EXPECT_NEAR(seenWorst[p].highDb, ownWorst[p].highDb, 1e-12L) << p;
    }
    std::size_t next = 0;
    for (const Part& part : network->parts()) {
        if (part.combination == Combination::Single) {
            EXPECT_EQ(physical->parts()[next++].name, part.name);
        } else {
            EXPECT_EQ(physical->parts()[next++].name, part.name + "a");
            EXPECT_EQ(physical->parts()[next++].name, part.name + "b");
        }
    }
    const std::shared_ptr<const Network> single = test::smallDesigns().front().design();
    EXPECT_EQ(physicalNetwork(single), single);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhysicalNetworkOfKinds, ::testing::ValuesIn(test::twoPartDesigns()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stepatt::network
