// SPDX-License-Identifier: GPL-3.0-or-later
// The worst case of every kind against a search over every corner of the parts' bands, and what
// each network hands its tables of its own make-up.
#include "calc/network/relay.h"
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

class OwnMakeUp : public ::testing::TestWithParam<test::SmallDesign> {};

// A network designed resistor by resistor hands over its run: a row per part, ground end first,
// with the part's values, and the sum of the standard values and the largest error.
TEST_P(OwnMakeUp, ARunOfResistorsIsEveryPartByStep) {
    const std::unique_ptr<Network> network = GetParam().design();
    const std::optional<ResistorRun> run = network->resistorRun();
    ASSERT_EQ(run.has_value(), GetParam().kind->uses(Field::Total));
    if (!run) {
        return;
    }
    ASSERT_EQ(run->rows.size(), network->parts().size());
    long double sum = 0;
    long double largest = 0;
    for (std::size_t i = 0; i < run->rows.size(); ++i) {
        EXPECT_EQ(run->rows[i].step, static_cast<int>(i));
        EXPECT_EQ(run->rows[i].standardOhm, network->parts()[i].standardOhm);
        sum += run->rows[i].standardOhm;
        largest = std::max(largest, std::fabs(run->rows[i].errorPercent));
    }
    EXPECT_NEAR(run->factTotalOhm, sum, 1e-9L);
    EXPECT_EQ(run->maxErrorPercent, largest);
}

// A network of switched sections hands over each section's dB (the step doubling from the
// input end) and parts, and the termination: every part exactly once.
TEST_P(OwnMakeUp, SwitchedSectionsHoldEveryPartOnce) {
    const std::unique_ptr<Network> network = GetParam().design();
    const std::optional<SwitchedSections> switched = network->switchedSections();
    ASSERT_EQ(switched.has_value(), GetParam().kind->takes(kRelaySectionsParameter));
    if (!switched) {
        return;
    }
    ASSERT_EQ(switched->sections.size(), 3u);
    EXPECT_EQ(switched->stepDb, GetParam().taps[1]);
    std::vector<int> uses(network->parts().size());
    long double db = switched->stepDb;
    for (const SwitchedSection& section : switched->sections) {
        EXPECT_EQ(section.db, db);
        db *= 2;
        ++uses.at(section.seriesPart);
        ++uses.at(section.shuntPart);
        EXPECT_EQ(network->parts()[section.seriesPart].arm, Arm::Series);
        EXPECT_EQ(network->parts()[section.shuntPart].arm, Arm::Shunt);
    }
    ++uses.at(switched->terminationPart);
    EXPECT_EQ(std::ranges::count(uses, 1), static_cast<long>(uses.size()));
    EXPECT_EQ(switched->contactOhm, 0.05L);
    EXPECT_FALSE(switched->switchingRule.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OwnMakeUp, ::testing::ValuesIn(test::smallDesigns()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stepatt::network
