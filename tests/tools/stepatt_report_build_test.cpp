// SPDX-License-Identifier: GPL-3.0-or-later
// What the report tool gives a builder beyond the design: the order list (--bill) and the
// ohmmeter's check sheet (--check-sheet) of every kind, from the arguments and from a design
// file.
#include "tests/support/text_lines.h"
#include "tests/tools/tool_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using test::fields;
using test::lines;
using test::runTool;
using test::ToolResult;

// Runs the report tool with one option set per case and holds its standard output against literal
// rows, or against sums redone from the output's own cells. The bill tests see the CSV as a
// header, resistor rows and one last row for the switch or relays, so their loops skip the first
// and the last row. The check sheet tests count on three readings per position in a fixed order,
// in-gnd, out-gnd, in-out, and reach a reading by its index. No state passes from one test to the
// next.
constexpr const char* kBillHeader =
    "item,value,value_ohm,per_channel,for_2_channels,to_buy,series,tolerance_percent,note";

struct BillCase {
    const char* name;
    std::vector<std::string> args;
    // Counts parts, not rows: parts of equal value share one row, so the test sums the per_channel
    // cells to reach this number.
    int resistorsPerChannel;
    std::string lastLine; // the switch or the relays

    // GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
    // failing case would show as a dump of the struct's bytes.
    friend void PrintTo(const BillCase& c, std::ostream* os) { *os << c.name; }
};

class ToolBill : public ::testing::TestWithParam<BillCase> {};

// Every value a line, the channels' counts adding up to the design's parts, then what switches.
TEST_P(ToolBill, ListsEveryValueThenWhatSwitches) {
    std::vector<std::string> args{"--bill"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ToolResult r = runTool(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> text = lines(r.out);
    ASSERT_GE(text.size(), 3u) << r.out;
    EXPECT_EQ(text.front(), kBillHeader);
    EXPECT_EQ(text.back(), GetParam().lastLine);
    int perChannel = 0;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const std::vector<std::string> cells = fields(text[i]);
        ASSERT_GE(cells.size(), 8u) << text[i];
        EXPECT_EQ(cells[0], "resistor");
        // Column 3 is one channel's count and column 4 that of two; stoi throws on an empty or
        // non-numeric cell, which also fails the test.
        EXPECT_EQ(std::stoi(cells[4]), 2 * std::stoi(cells[3]));
        EXPECT_EQ(cells[5], cells[4]) << "exactly what the build takes";
        perChannel += std::stoi(cells[3]);
    }
    EXPECT_EQ(perChannel, GetParam().resistorsPerChannel);
}

// The counts follow from the steps. Series: 23 steps and the top make 24 positions with one
// resistor each. Ladder: 5 steps make 6 positions, with 5 series and 6 shunt arms, 11 in all.
const BillCase kBillCases[] = {
    {"series",
     {"100", "23", "2"},
     24,
     "switch,\"24 positions, 2 poles\",,,1,1,,,1 pole per channel"},
    {"shunt",
     {"--kind", "shunt", "--impedance", "10k", "--mute", "11", "4"},
     12, // Rser and a shunt below the top but at the mute, a wire
     "switch,\"13 positions, 2 poles\",,,1,1,,,\"1 pole per channel, make-before-break\""},
    {"ladder",
     {"--kind", "ladder", "--impedance", "10k", "--load", "47k", "5", "6"},
     11,
     "switch,\"6 positions, 4 poles\",,,1,1,,,2 poles per channel"},
    {"relay",
     {"--kind", "relay", "--impedance", "10k", "--sections", "4", "--step-db", "2"},
     9,
     "relay,\"2 changeovers, one per channel\",,,4,4,,,one per section; coil voltage: the "
     "builder's choice"},
};

// The Kinds prefix makes this suite Kinds/ToolBill, so it doesn't clash with the plain ToolBill
// test below, which uses another fixture.
INSTANTIATE_TEST_SUITE_P(Kinds, ToolBill, ::testing::ValuesIn(kBillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A builder who matches buys three of each resistor, or as many as asked; the switch stays one.
TEST(ToolBill, BuysMoreOfEachResistorToMatch) {
    // The third case pins the precedence: an explicit count of 4 wins over the 3 of --will-match,
    // even with --will-match given after it.
    for (const auto& [option, factor] :
         {std::pair{std::vector<std::string>{"--will-match"}, 3},
          std::pair{std::vector<std::string>{"--buy-per-part", "5"}, 5},
          std::pair{std::vector<std::string>{"--buy-per-part", "4", "--will-match"}, 4}}) {
        std::vector<std::string> args{"--bill", "--tolerance", "1"};
        args.insert(args.end(), option.begin(), option.end());
        args.insert(args.end(), {"10", "5", "3"});
        const ToolResult r = runTool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> text = lines(r.out);
        // Six positions take six resistors, all of different values here, so six rows stand
        // between the header and the switch; a shared value would make fewer.
        ASSERT_EQ(text.size(), 6u + 2) << r.out;
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            const std::vector<std::string> cells = fields(text[i]);
            EXPECT_EQ(std::stoi(cells[5]), factor * std::stoi(cells[4])) << text[i];
            EXPECT_EQ(cells[7], "1");
        }
        EXPECT_EQ(text.back(), "switch,\"6 positions, 2 poles\",,,1,1,,,1 pole per channel");
    }
}

TEST(ToolCheckSheet, WritesEveryPositionThenEachResistorOfASeriesChain) {
    const ToolResult r = runTool({"--check-sheet", "--tolerance", "1", "1", "2", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The chain is 510 + 200 + 300 = 1010 Ω. At position 2 the output sits above R1 and R2, 710 Ω
    // from ground, with R3's 300 Ω left to the input. Each bound is 1 % off: 1010 gives 999.9 and
    // 1020.1. The last rows have no position and measure one resistor between neighbouring lugs.
    EXPECT_EQ(r.out, "position,between,expected_ohm,low_ohm,high_ohm\n"
                     "1,in-gnd,1010,999.9,1020.1\n"
                     "1,out-gnd,510,504.9,515.1\n"
                     "1,in-out,500,495,505\n"
                     "2,in-gnd,1010,999.9,1020.1\n"
                     "2,out-gnd,710,702.9,717.1\n"
                     "2,in-out,300,297,303\n"
                     "3,in-gnd,1010,999.9,1020.1\n"
                     "3,out-gnd,1010,999.9,1020.1\n"
                     "3,in-out,0,0,0\n"
                     ",R1: lug 1-gnd,510,504.9,515.1\n"
                     ",R2: lug 2-lug 1,200,198,202\n"
                     ",R3: lug 3-lug 2,300,297,303\n");
    EXPECT_EQ(r.err, "");
}

TEST(ToolCheckSheet, AsJsonWithNullForTheShuntsOpenTop) {
    const ToolResult r =
        runTool({"--check-sheet", "--json", "--kind", "shunt", "--impedance", "10k", "3", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json sheet = nlohmann::json::parse(r.out);
    // No --tolerance was passed: the sheet still reckons with 1 %, and tolerance_given tells this
    // default from a 1 % the user asked for.
    EXPECT_EQ(sheet["tolerance_percent"], 1);
    EXPECT_EQ(sheet["tolerance_given"], false);
    const nlohmann::json& readings = sheet["readings"];
    // Three steps make four positions, so the top's readings start at index 3 * 3 = 9. With no
    // shunt there both readings to ground are open, and JSON has no infinity; only the 10 kΩ
    // series resistor remains, at index 11.
    ASSERT_EQ(readings.size(), 4u * 3);
    EXPECT_EQ(readings[9]["setting"], "position 4");
    EXPECT_TRUE(readings[9]["expected_ohm"].is_null());
    EXPECT_TRUE(readings[10]["high_ohm"].is_null());
    EXPECT_EQ(readings[11]["expected_ohm"], 10000);
}

// The relay at rest and with each coil alone powered: codes 0, 1, 2, 4.
TEST(ToolCheckSheet, OfARelayChecksEachCoilAlone) {
    const ToolResult r = runTool({"--check-sheet", "--kind", "relay", "--impedance", "10k",
                                  "--sections", "3", "--step-db", "1", "--contact", "0.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> text = lines(r.out);
    ASSERT_EQ(text.size(), 1u + 4 * 3) << r.out;
    for (std::size_t i = 0; i < 4; ++i) {
        // Each code's three rows start at 1 + 3 * i, after the header. The first is the relay at
        // rest, then 1 << (i - 1) sets a single bit: 1, 2, 4.
        EXPECT_EQ(fields(text[1 + 3 * i])[0], std::to_string(i == 0 ? 0 : 1 << (i - 1)));
    }
    EXPECT_EQ(text[3], "0,in-out,0.3,0.3,0.3"); // three contacts, no spread
    // Each closed contact anywhere up to 0.5 Ω above: the three reach 1.8 Ω at most.
    const ToolResult worn =
        runTool({"--check-sheet", "--kind", "relay", "--impedance", "10k", "--sections", "3",
                 "--step-db", "1", "--contact", "0.1", "--contact-spread", "0.5"});
    ASSERT_EQ(worn.exitCode, 0) << worn.err;
    // The spread only adds: the high bound is 3 * (0.1 + 0.5) = 1.8 Ω, while the low bound stays
    // at the expected 0.3 Ω.
    EXPECT_EQ(lines(worn.out)[3], "0,in-out,0.3,0.3,1.8");
}

TEST(ToolCheckSheet, OfADesignFileTakesItsTolerance) {
    const ToolResult r = runTool({"--check-sheet", "--json", "--design",
                                  std::string(STEPATT_SOURCE_DIR) + "/docs/ladder.stepatt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json sheet = nlohmann::json::parse(r.out);
    EXPECT_EQ(sheet["tolerance_given"], true);
    for (const nlohmann::json& reading : sheet["readings"]) {
        // get<double> throws on null, so this also requires every reading of the ladder in the
        // file to be a finite number.
        EXPECT_LE(reading["low_ohm"].get<double>(), reading["expected_ohm"].get<double>());
        EXPECT_GE(reading["high_ohm"].get<double>(), reading["expected_ohm"].get<double>());
    }
}

} // namespace
} // namespace stepatt
