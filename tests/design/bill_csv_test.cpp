// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/bill_of_materials.h"
#include "calc/design/value_text.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

// Checks the CSV order list made from a bill of materials, the notes on its lines and the text of
// a resistance in ohms. Chains of loose values go through billOfMaterials and then billCsv, where
// values a builder reads alike share a line: 4700 and 4699.999999999999 give two per channel, four
// to buy. A design taken through analyseDesign also brings the fault behind a value, which the
// note then names.
TEST(BillCsv, IsTheOrderListOneLinePerValue) {
    const std::vector<long double> chain{4700, 51.1L, 4699.999999999999L, 1e6L};
    const std::string csv = billCsv(billOfMaterials(chain, "E96", 0.25L));
    EXPECT_EQ(csv, "item,value,value_ohm,per_channel,for_2_channels,to_buy,series,"
                   "tolerance_percent,note\n"
                   "resistor,51.1 Ω,51.1,1,2,2,E96,0.25,\n"
                   "resistor,4.7 kΩ,4700,2,4,4,E96,0.25,\n"
                   "resistor,1 MΩ,1000000,1,2,2,E96,0.25,\n");
}

// The tolerance's column stays, empty, so the note keeps its place: hence the two commas after E3.
// The line of 200 Ω, no E3 value, is left out of the search.
TEST(BillCsv, LeavesTheToleranceEmptyWithoutOne) {
    const std::vector<long double> chain{100, 200};
    const std::string csv = billCsv(billOfMaterials(chain, "E3", std::nullopt));
    EXPECT_NE(csv.find("\nresistor,100 Ω,100,1,2,2,E3,,\n"), std::string::npos) << csv;
}

// A bare chain brings no fault with it, so even the negative value is noted just as not standard.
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
    // A value of the series ends its line with the comma before an empty note.
    EXPECT_NE(csv.find("\nresistor,100 kΩ,100000,1,2,2,E24,1,\n"), std::string::npos) << csv;
}

// 100 kΩ in 12 positions of 1 dB on E6 asks for a negative part at position 2.
TEST(BillOfMaterials, OfAnAnalysisGivesTheFaultOfWhatCannotBeBought) {
    Design design;
    design.law = EqualSteps{12, 1};
    design.series = "E6";
    const DesignAnalysis analysis = analyseDesign(design);
    // Without an unbuyable value the loop below would have no fault to look at.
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
    // The comma before and the line break after hold the note to the last column, whole.
    EXPECT_NE(billCsv(bill).find(",cannot be bought: not positive\n"), std::string::npos);
}

struct OhmsCase {
    long double ohms;
    std::string text;
};

class BuilderOhmsText : public ::testing::TestWithParam<OhmsCase> {};

// Three digits are kept whatever the size, without an exponent or a unit: -1377.22 becomes -1380
// and 1e9 is written out in full. Zero, infinity and NaN, which have no leading digit to round to,
// have texts of their own.
TEST_P(BuilderOhmsText, KeepsTheBuildersThreeDigitsInOhms) {
    EXPECT_EQ(builderOhmsText(GetParam().ohms), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BuilderOhmsText,
    ::testing::Values(OhmsCase{4700, "4700"}, OhmsCase{4699.999999999999L, "4700"},
                      OhmsCase{51.1L, "51.1"}, OhmsCase{0.12L, "0.12"},
                      OhmsCase{1e9L, "1000000000"}, OhmsCase{-1377.22L, "-1380"}, OhmsCase{0, "0"},
                      OhmsCase{std::numeric_limits<long double>::infinity(), "inf"},
                      OhmsCase{std::numeric_limits<long double>::quiet_NaN(), "nan"}));

} // namespace
} // namespace stepatt::design
