// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of a design of each kind: what it lists, flags and names.
#include "calc/design/bill_of_materials.h"
#include "calc/design/design_analysis.h"
#include "calc/network/relay.h"
#include "design_fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

using test::kindDesign;

Design relayDesign(int sections, long double stepDb, const std::string& series) {
    Design design = kindDesign("relay");
    design.parameters.set(network::kRelaySectionsParameter, sections);
    design.parameters.set(network::kRelayStepParameter, stepDb);
    design.series = series;
    return design;
}

// A relay's sections from the input end, each with its Rs = Z (1 - k) and Rp = Z k / (1 - k),
// and the termination Rt = Z RL / (RL - Z) across the output.
TEST(RelayAnalysis, ListsItsSectionsFromTheInputEndAndItsTermination) {
    const DesignAnalysis analysis = analyseDesign(relayDesign(3, 2, "E96"));
    ASSERT_TRUE(analysis.complete());
    ASSERT_EQ(analysis.sections.size(), 3u);
    const std::vector<long double> db{2, 4, 8};
    for (std::size_t i = 0; i < db.size(); ++i) {
        const SectionRow& section = analysis.sections[i];
        const long double k = std::pow(10.0L, -db[i] / 20);
        EXPECT_EQ(section.section, static_cast<int>(i) + 1);
        EXPECT_EQ(section.db, db[i]);
        EXPECT_NEAR(static_cast<double>(section.series.part.desiredOhm),
                    static_cast<double>(10000 * (1 - k)), 1e-9);
        EXPECT_NEAR(static_cast<double>(section.shunt.part.desiredOhm),
                    static_cast<double>(10000 * k / (1 - k)), 1e-9);
    }
    ASSERT_TRUE(analysis.termination);
    EXPECT_NEAR(static_cast<double>(analysis.termination->part.desiredOhm), 10000.0 * 47000 / 37000,
                1e-9);
    EXPECT_EQ(analysis.positionName, "code");
}

// Of 5 sections of 0.5 dB in E3 the level rises from code 15 to code 16, where the coarsest
// section but one takes over from the four below it.
TEST(RelayAnalysis, FlagsTheCodeWhereTheLevelDoesNotFall) {
    const DesignAnalysis analysis = analyseDesign(relayDesign(5, 0.5L, "E3"));
    ASSERT_TRUE(analysis.complete());
    ASSERT_EQ(analysis.rows.size(), 32u);
    ASSERT_TRUE(analysis.summary.steps);
    EXPECT_EQ(analysis.summary.steps->nonMonotonic, std::vector<long long>{16});
    for (const PositionRow& row : analysis.rows) {
        EXPECT_EQ(row.monotonic, row.position != 16) << row.position;
        if (row.position == 0) {
            EXPECT_FALSE(row.stepDb);
            continue;
        }
        ASSERT_TRUE(row.stepDb);
        EXPECT_EQ(*row.stepDb < 0, row.monotonic) << row.position;
    }
    EXPECT_EQ(analysis.rows[16].mask, "10000");
    EXPECT_EQ(analysis.rows[16].maskHex, "0x10");
    EXPECT_EQ(analysis.rows[31].mask, "11111");
}

TEST(RelayAnalysis, NamesTheCodeOfTheWorstDeviationAndTheStepsRange) {
    const DesignAnalysis analysis = analyseDesign(relayDesign(4, 1, "E24"));
    ASSERT_TRUE(analysis.summary.worstPosition);
    const PositionRow& worst =
        analysis.rows[static_cast<std::size_t>(*analysis.summary.worstPosition)];
    EXPECT_EQ(worst.deviationDb, analysis.summary.maxDeviationDb);
    long double smallest = std::numeric_limits<long double>::infinity();
    long double largest = 0;
    for (std::size_t code = 1; code < analysis.rows.size(); ++code) {
        smallest = std::min(smallest, -*analysis.rows[code].stepDb);
        largest = std::max(largest, -*analysis.rows[code].stepDb);
    }
    EXPECT_EQ(analysis.summary.steps->smallestDb, smallest);
    EXPECT_EQ(analysis.summary.steps->largestDb, largest);
}

// The top of a ladder is a wire and Rp = Z RL / (RL - Z): what loses level there is the source
// against the input impedance, about 10 kΩ.
TEST(KindAnalysis, GivesTheInsertionLossWhereTheTopLosesLevel) {
    Design ladder = kindDesign("ladder");
    EXPECT_FALSE(analyseDesign(ladder).summary.insertionLossDb);
    ladder.parameters.set(network::kSourceParameter, 600);
    const DesignAnalysis analysis = analyseDesign(ladder);
    ASSERT_TRUE(analysis.summary.insertionLossDb);
    const long double input = analysis.rows.back().inputOhm;
    EXPECT_NEAR(static_cast<double>(*analysis.summary.insertionLossDb),
                static_cast<double>(20 * std::log10((input + 600) / input)), 1e-9);
    // A shunt's series resistor loses level into the load, with no source at all.
    EXPECT_TRUE(analyseDesign(kindDesign("shunt")).summary.insertionLossDb);
    EXPECT_FALSE(analyseDesign(Design{}).summary.insertionLossDb);
}

TEST(KindAnalysis, GivesTheInputImpedanceRangeOfAKindDesignedForOne) {
    for (const char* kind : {"shunt", "ladder", "relay"}) {
        const DesignAnalysis analysis = analyseDesign(kindDesign(kind));
        ASSERT_TRUE(analysis.summary.minInputOhm && analysis.summary.maxInputOhm) << kind;
        for (const PositionRow& row : analysis.rows) {
            EXPECT_GE(row.inputOhm, *analysis.summary.minInputOhm) << kind;
            EXPECT_LE(row.inputOhm, *analysis.summary.maxInputOhm) << kind;
        }
    }
    EXPECT_FALSE(analyseDesign(Design{}).summary.minInputOhm);
}

// A 10 Ω ladder in 4 dB steps: its deepest shunt arms fall below 1 Ω; each row marks the arm
// whose part no shop sells.
TEST(KindAnalysis, MarksTheArmWhosePartCannotBeBought) {
    Design ladder = kindDesign("ladder");
    ladder.parameters.set(network::kImpedanceParameter, 10);
    ladder.law = EqualSteps{12, 4};
    const DesignAnalysis analysis = analyseDesign(ladder);
    ASSERT_FALSE(analysis.summary.unbuyable.empty());
    int marked = 0;
    for (const PositionRow& row : analysis.rows) {
        const bool below = row.shuntOhm && *row.shuntOhm > 0 && *row.shuntOhm < 1;
        EXPECT_EQ(row.shuntFault.has_value(), below) << row.position;
        EXPECT_FALSE(row.seriesFault) << row.position;
        marked += below ? 1 : 0;
    }
    EXPECT_GT(marked, 0);
}

} // namespace
} // namespace stepatt::design
