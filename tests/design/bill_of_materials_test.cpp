// SPDX-License-Identifier: GPL-3.0-or-later
// The bill of materials: its lines, its order list, the values no shop sells and the switch.
#include "calc/design/bill_of_materials.h"
#include "calc/design/design_analysis.h"
#include "calc/network/kind.h"
#include "calc/network/relay.h"
#include "design_fixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace stepatt::design {
namespace {

using test::kindDesign;

// Checks how a chain of resistances becomes a bill: equal values are gathered into one line,
// counted per channel and for two channels, sorted ascending and marked as standard or not. The
// series name and the optional tolerance are carried into the bill.
TEST(BillOfMaterials, CountsEachValueForBothChannelsInAscendingOrder) {
    const std::vector<long double> chain{200, 51, 68, 51, 10000, 51, 68};
    const BillOfMaterials bill = billOfMaterials(chain, "E24", 1.0L);
    EXPECT_EQ(bill.series, "E24");
    EXPECT_EQ(bill.tolerancePercent, 1.0L);
    EXPECT_EQ(bill.partsPerChannel, 7);
    // 51 occurs three times and 68 twice, which with the two single values makes the 7 parts; the
    // third number of each line is twice the second.
    const std::vector<BomLine> expected{
        {51, 3, 6, true}, {68, 2, 4, true}, {200, 1, 2, true}, {10000, 1, 2, true}};
    EXPECT_EQ(bill.lines, expected);
}

TEST(BillOfMaterials, TellsApartValuesAsABuilderReadsThem) {
    // 1 kΩ reached as 10.0 × 100 and as 1.0 × 1000 may differ in the last bits: one part.
    const long double fromBelow = 999.99999999999999L;
    // 1020 is close to 1000 but differs within three digits, so it must keep a line of its own.
    const std::vector<long double> chain{1000, fromBelow, 1020};
    const BillOfMaterials bill = billOfMaterials(chain, "E96", std::nullopt);
    ASSERT_EQ(bill.lines.size(), 2u);
    EXPECT_EQ(bill.lines[0].perChannel, 2);
    EXPECT_EQ(bill.lines[1].valueOhm, 1020);
    EXPECT_FALSE(bill.tolerancePercent);
}

TEST(BillOfMaterials, MarksValuesNoShopSells) {
    const std::vector<long double> chain{0.5L, -2000, 100000};
    const BillOfMaterials bill = billOfMaterials(chain, "E24", std::nullopt);
    // The lines are indexed next, so a wrong count has to end the test here.
    ASSERT_EQ(bill.lines.size(), 3u);
    EXPECT_FALSE(bill.lines[0].standard); // -2 kΩ: rounded past the next tap
    EXPECT_FALSE(bill.lines[1].standard); // 0.5 Ω: below the series
    EXPECT_TRUE(bill.lines[2].standard);
}

// A pair's two parts are bought as parts of their own, each a value of the series; the unbuyable
// rule looks at each of them.
TEST(BillOfMaterials, APairsPartsAreLinesOfTheirOwn) {
    Design design;
    design.kind = "shunt";
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.series = "E12";
    design.twoPartAbovePercent = 0.1L;
    const DesignAnalysis analysis = analyseDesign(design);
    ASSERT_TRUE(analysis.complete());
    const network::Network& network = *analysis.worked.network;
    const BillOfMaterials bill = billOfMaterials(analysis);
    EXPECT_EQ(static_cast<std::size_t>(bill.partsPerChannel), network.physicalOhm().size());
    EXPECT_GT(network.physicalOhm().size(), network.parts().size());
    int counted = 0;
    for (const BomLine& line : bill.lines) {
        EXPECT_TRUE(line.standard) << static_cast<double>(line.valueOhm);
        counted += line.perChannel;
    }
    EXPECT_EQ(counted, bill.partsPerChannel);
    EXPECT_TRUE(analysis.summary.unbuyable.empty());
}

// An empty chain is valid input and gives no lines and a count of 0.
TEST(BillOfMaterials, OfNoChainIsEmpty) {
    const BillOfMaterials bill = billOfMaterials({}, "E3", std::nullopt);
    EXPECT_TRUE(bill.lines.empty());
    EXPECT_EQ(bill.partsPerChannel, 0);
}

TEST(BillCsv, IsTheOrderListOneLinePerValue) {
    const std::vector<long double> chain{4700, 51.1L, 4699.999999999999L, 1e6L};
    const std::string csv = billCsv(billOfMaterials(chain, "E96", 0.25L));
    EXPECT_EQ(csv, "item,value,value_ohm,per_channel,for_2_channels,to_buy,series,"
                   "tolerance_percent,note\n"
                   "resistor,51.1 Ω,51.1,1,2,2,E96,0.25,\n"
                   "resistor,4.7 kΩ,4700,2,4,4,E96,0.25,\n"
                   "resistor,1 MΩ,1000000,1,2,2,E96,0.25,\n");
}

TEST(BillCsv, LeavesTheToleranceEmptyWithoutOne) {
    const std::vector<long double> chain{100, 200};
    const std::string csv = billCsv(billOfMaterials(chain, "E3", std::nullopt));
    EXPECT_NE(csv.find("\nresistor,100 Ω,100,1,2,2,E3,,\n"), std::string::npos) << csv;
}

TEST(BillCsv, NotesWhatNoShopSells) {
    const std::vector<long double> chain{0.5L, -2000, 100000};
    const std::string csv = billCsv(billOfMaterials(chain, "E24", 1.0L));
    // The value's text after an apostrophe, which a spreadsheet would otherwise take for a
    // formula; value_ohm is a number.
    EXPECT_NE(csv.find("\nresistor,'-2 kΩ,-2000,1,2,2,E24,1,not a standard value\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\nresistor,0.5 Ω,0.5,1,2,2,E24,1,not a standard value\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\nresistor,100 kΩ,100000,1,2,2,E24,1,\n"), std::string::npos) << csv;
}

// 100 kΩ in 12 positions of 1 dB on E6 asks for a negative part at position 2.
TEST(BillOfMaterials, OfAnAnalysisGivesTheFaultOfWhatCannotBeBought) {
    Design design;
    std::get<EqualSteps>(design.law) = EqualSteps{12, 1};
    design.series = "E6";
    const DesignAnalysis analysis = analyseDesign(design);
    ASSERT_FALSE(analysis.summary.unbuyable.empty());
    const BillOfMaterials bill = billOfMaterials(analysis);
    int faulty = 0;
    for (const BomLine& line : bill.lines) {
        if (line.fault) {
            EXPECT_FALSE(line.standard);
            EXPECT_EQ(billNote(line), "cannot be bought: " + std::string(faultText(*line.fault)));
            ++faulty;
        } else {
            EXPECT_EQ(billNote(line), "");
        }
    }
    EXPECT_EQ(faulty, 1);
    EXPECT_NE(billCsv(bill).find(",cannot be bought: not positive\n"), std::string::npos);
}

struct SwitchCase {
    const char* kind;
    int positions;
    int polesPerChannel;
    int relays;
};

class BillSwitch : public testing::TestWithParam<SwitchCase> {};

// What switches the positions: the rotary switch's positions and poles, or one relay a section
// with the rule a controller switches them by.
TEST_P(BillSwitch, NamesTheSwitchTheKindNeeds) {
    const SwitchCase& c = GetParam();
    Design design = kindDesign(c.kind);
    design.parameters.set(network::kRelaySectionsParameter, 6);
    const BillOfMaterials bill = billOfMaterials(analyseDesign(design));
    ASSERT_TRUE(bill.switchNeed);
    EXPECT_EQ(bill.switchNeed->positions, c.positions);
    EXPECT_EQ(bill.switchNeed->polesPerChannel, c.polesPerChannel);
    EXPECT_EQ(bill.switchNeed->relays, c.relays);
    EXPECT_EQ(bill.switchNeed->note, network::findKind(c.kind)->switchNote());
    EXPECT_EQ(bill.switchNeed->rule.empty(), c.relays == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BillSwitch,
    testing::Values(SwitchCase{"series", 24, 1, 0}, SwitchCase{"shunt", 24, 1, 0},
                    SwitchCase{"ladder", 24, 2, 0}, SwitchCase{"relay", 64, 1, 6}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.kind); });

TEST(BillSwitch, IsNotGivenForADesignTheKindRefuses) {
    Design design = kindDesign("ladder");
    design.loadOhm = 4700; // below the ladder's impedance
    const DesignAnalysis analysis = analyseDesign(design);
    ASSERT_FALSE(analysis.complete());
    EXPECT_FALSE(billOfMaterials(analysis).switchNeed);
}

} // namespace
} // namespace stepatt::design
