// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/bill_of_materials.h"
#include "calc/design/design_analysis.h"

#include <gtest/gtest.h>
#include <vector>

namespace stepatt::design {
namespace {

TEST(BillOfMaterials, CountsEachValueForBothChannelsInAscendingOrder) {
    const std::vector<long double> chain{200, 51, 68, 51, 10000, 51, 68};
    const BillOfMaterials bill = billOfMaterials(chain, "E24", 1.0L);
    EXPECT_EQ(bill.series, "E24");
    EXPECT_EQ(bill.tolerancePercent, 1.0L);
    EXPECT_EQ(bill.partsPerChannel, 7);
    const std::vector<BomLine> expected{
        {51, 3, 6, true}, {68, 2, 4, true}, {200, 1, 2, true}, {10000, 1, 2, true}};
    EXPECT_EQ(bill.lines, expected);
}

TEST(BillOfMaterials, TellsApartValuesAsABuilderReadsThem) {
    // 1 kΩ reached as 10.0 × 100 and as 1.0 × 1000 may differ in the last bits: one part.
    const long double fromBelow = 999.99999999999999L;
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

TEST(BillOfMaterials, OfNoChainIsEmpty) {
    const BillOfMaterials bill = billOfMaterials({}, "E3", std::nullopt);
    EXPECT_TRUE(bill.lines.empty());
    EXPECT_EQ(bill.partsPerChannel, 0);
}

} // namespace
} // namespace stepatt::design
