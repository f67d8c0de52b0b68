// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's two-part values: the parts list of physical parts, the report's pairs, and
// a design file that asks for them.
#include "tests/support/scratch_folder.h"
#include "tests/support/text_lines.h"
#include "tests/tools/tool_run.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using test::fields;
using test::runTool;
using test::ToolResult;

// Row 0 is the heading, so the loops over parts start at 1. getline drops the newlines, and the
// one that ends the text adds no empty row. The tests use the columns by index: 0 name, 3 desired
// value, 4 standard value, 5 error, 6 combination.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        rows.push_back(fields(line));
    }
    return rows;
}

// The arguments leave out --two-part and --parts, which the test puts in front of them.
struct TwoPartCase {
    const char* name;
    std::vector<std::string> args;
};

class TwoPartParts : public ::testing::TestWithParam<TwoPartCase> {};

// One row per physical part: a pair's two rows carry the same desired value and error, and
// their values combine to a value of that error.
TEST_P(TwoPartParts, APairIsTwoRowsThatCombineToTheErrorTheyCarry) {
    std::vector<std::string> args = GetParam().args;
    args.insert(args.begin(), {"--two-part", "--parts"});
    const ToolResult r = runTool(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = csvRows(r.out);
    ASSERT_GT(rows.size(), 1u);
    // The heading is compared whole because the checks below reach the columns by number; a column
    // added or moved fails here first, with a clear message.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "part,role,position,desired_ohm,standard_ohm,error_percent,combination");
    int pairs = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 7u) << i;
        const std::string& combination = rows[i][6];
        if (combination == "single") {
            continue;
        }
        ASSERT_TRUE(combination == "series" || combination == "parallel") << combination;
        // A pair that starts on the last row has no second half; stopping here keeps the next
        // lines from reading past the end.
        ASSERT_LT(i + 1, rows.size());
        const auto& first = rows[i];
        // The increment takes the second row together with the first, so the loop goes on with the
        // next part and never treats a "b" row as the start of a pair.
        const auto& second = rows[++i];
        ++pairs;
        EXPECT_EQ(first[0].back(), 'a');
        // The two names differ in their last letter only: a row named R5a must be followed by R5b.
        EXPECT_EQ(second[0], first[0].substr(0, first[0].size() - 1) + "b");
        EXPECT_EQ(second[3], first[3]);
        EXPECT_EQ(second[5], first[5]);
        const double a = std::stod(first[4]);
        const double b = std::stod(second[4]);
        // Series values add; parallel ones give product over sum. With 100 and 150 in parallel and
        // 62 desired, the pair makes 60, and the error column has to say (60 - 62) / 62 × 100 =
        // -3.226 %, negative because the pair is too low.
        const double combined = combination == "series" ? a + b : a * b / (a + b);
        const double desired = std::stod(first[3]);
        EXPECT_NEAR((combined - desired) / desired * 100, std::stod(first[5]), 1e-9) << first[0];
        // The check above only asks that the error be stated truthfully, which a badly chosen pair
        // could also do. This bound demands that the pair be close as well.
        EXPECT_LT(std::fabs(std::stod(first[5])), 5.0);
    }
    // A run that printed only single parts would skip every check in the loop; this makes it fail.
    EXPECT_GT(pairs, 0);
}

// The rows cover each kind of attenuator under --two-part, with the roundings "pair" and "search"
// among them. The relay has no operands, since --sections and --step-db describe it.
const TwoPartCase kTwoPartCases[] = {
    {"series", {"--series", "E12", "100", "23", "2"}},
    {"series_loaded", {"--series", "E6", "--load", "47k", "100", "11", "3"}},
    {"shunt", {"--kind", "shunt", "--impedance", "10k", "--series", "E12", "11", "3"}},
    {"ladder", {"--kind", "ladder", "--impedance", "10k", "--series", "E12", "11", "3"}},
    {"ladder_pair",
     {"--kind", "ladder", "--impedance", "10k", "--rounding", "pair", "--series", "E12", "11",
      "3"}},
    {"relay_search",
     {"--kind", "relay", "--impedance", "10k", "--rounding", "search", "--sections", "4",
      "--step-db", "1"}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, TwoPartParts, ::testing::ValuesIn(kTwoPartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwoPartReport, ListsEachPairWithItsResultAndError) {
    const ToolResult r = runTool({"--series", "E12", "--two-part", "100", "23", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::size_t heading = r.out.find("Two-part values:\n");
    ASSERT_NE(heading, std::string::npos) << r.out;
    const std::string pairs = r.out.substr(heading);
    // Which way a pair is joined depends on the values, so either sign will do.
    EXPECT_TRUE(pairs.find(" ∥ ") != std::string::npos || pairs.find(" + ") != std::string::npos);
    EXPECT_NE(pairs.find(" %)\n"), std::string::npos);
    // A higher threshold leaves more single: fewer pairs.
    const ToolResult fewer =
        runTool({"--series", "E12", "--two-part-above", "2", "100", "23", "2"});
    ASSERT_EQ(fewer.exitCode, 0) << fewer.err;
    // Counts the newlines from the heading to the end of the text, less the heading's own: a
    // heading and three pairs hold four newlines and give 3. This relies on the pairs being the
    // last thing in the report. Without a heading the count is 0.
    const auto count = [](const std::string& text) {
        const std::size_t at = text.find("Two-part values:\n");
        return at == std::string::npos
                   ? 0
                   : std::count(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), '\n') -
                         1;
    };
    EXPECT_LT(count(fewer.out), count(r.out));
    // The second run gives --two-part-above without --two-part, so finding pairs here also shows
    // that the threshold alone turns them on.
    EXPECT_GT(count(fewer.out), 0);
}

// After the relay's search the pairs leave a worst error of their own, which the notes give as
// the summary does.
TEST(TwoPartReport, TheRelaysNotesGiveTheWorstErrorAfterThePairs) {
    const ToolResult r =
        runTool({"--kind", "relay", "--impedance", "10k", "--load", "47k", "--sections", "6",
                 "--step-db", "1", "--series", "E24", "--rounding", "search", "--two-part"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::size_t worst = r.out.find("Worst error: ");
    ASSERT_NE(worst, std::string::npos) << r.out;
    // "Worst error: " is 13 characters long, so the figure starts at worst + 13 and runs up to the
    // next " dB". With the label at 200 and " dB" at 218, that leaves 5 characters. The figure is
    // compared as text, so both places must also round it alike.
    const std::string figure = r.out.substr(worst + 13, r.out.find(" dB", worst) - worst - 13);
    EXPECT_NE(
        r.out.find("With two-part values after the search the worst error is " + figure + " dB.\n"),
        std::string::npos)
        << r.out;
}

// The tolerance sets the least share of a pair's part: with 5 % no part carries less.
TEST(TwoPartReport, EachPartCarriesAtLeastTheTolerance) {
    const ToolResult r = runTool({"--kind", "ladder", "--impedance", "10k", "--series", "E24",
                                  "--tolerance", "5", "--two-part", "--parts", "23", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = csvRows(r.out);
    // The loop needs a following row for each pair it reads, hence i + 1 in the condition.
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        if (rows[i][6] == "single") {
            continue;
        }
        const double a = std::stod(rows[i][4]);
        const double b = std::stod(rows[i + 1][4]);
        // One formula serves both ways of joining. In series the smaller resistor takes min / (a +
        // b) of the voltage; in parallel the larger one takes that share of the current. 950 with
        // 50 gives exactly 0.05 and passes, 1000 with 50 gives 0.0476 and fails. The 1e-12 allows
        // for rounding in the division.
        EXPECT_GE(std::min(a, b) / (a + b), 0.05 - 1e-12) << rows[i][0];
        ++i;
    }
}

// In JSON a pair's part carries its combination and both parts, which give its standard value.
TEST(TwoPartJson, APairCarriesItsPartsAndSingleValuesNothingMore) {
    // Both runs start from this list, so --two-part is their only difference.
    const std::vector<std::string> ladder{"--kind", "ladder", "--impedance", "10k", "--series",
                                          "E12",    "--json", "11",          "3"};
    std::vector<std::string> paired = ladder;
    paired.insert(paired.begin(), "--two-part");
    const ToolResult r = runTool(paired);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int pairs = 0;
    const nlohmann::json document = nlohmann::json::parse(r.out);
    for (const nlohmann::json& part : document["parts"]) {
        if (!part.contains("combination")) {
            continue;
        }
        ++pairs;
        const double a = part["parts_ohm"][0].get<double>();
        const double b = part["parts_ohm"][1].get<double>();
        const double combined = part["combination"] == "series" ? a + b : a * b / (a + b);
        // The allowance grows with the value, so it is equally strict for ohms and for megohms.
        EXPECT_NEAR(combined, part["standard_ohm"].get<double>(), 1e-9 * combined) << part;
    }
    EXPECT_GT(pairs, 0);
    const ToolResult single = runTool(ladder);
    ASSERT_EQ(single.exitCode, 0) << single.err;
    // The search covers the whole output, so the word may not appear anywhere, not even as a key
    // with a null value.
    EXPECT_EQ(single.out.find("combination"), std::string::npos);
}

// A measured batch gives each part of a pair a measured part of its own, named as --parts names
// it; exact parts leave no mismatch.
TEST(TwoPartMatching, EachPartOfAPairGetsAMeasuredPart) {
    const std::vector<std::string> shunt{"--kind", "shunt",      "--impedance", "10k", "--series",
                                         "E12",    "--two-part", "--tolerance", "1",   "5",
                                         "4"};
    std::vector<std::string> partsArgs = shunt;
    partsArgs.insert(partsArgs.begin(), "--parts");
    const ToolResult parts = runTool(partsArgs);
    ASSERT_EQ(parts.exitCode, 0) << parts.err;
    const test::ScratchFolder folder("stepatt-two-part-");
    std::vector<std::string> pairNames;
    std::string measured;
    const auto rows = csvRows(parts.out);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Each part goes into the batch twice, with the same number in both columns: 1200 writes
        // "1200,1200" on two lines. Equal columns make the parts exact, which the zero mismatch
        // below depends on, and the second copy leaves the matching some choice.
        measured += rows[i][4] + ',' + rows[i][4] + '\n' + rows[i][4] + ',' + rows[i][4] + '\n';
        if (rows[i][6] != "single") {
            pairNames.push_back(rows[i][0]);
        }
    }
    const std::filesystem::path list = folder.write("measured.csv", measured);
    std::vector<std::string> matchArgs = shunt;
    matchArgs.insert(matchArgs.begin(), {"--measured", list.string()});
    const ToolResult matched = runTool(matchArgs);
    ASSERT_EQ(matched.exitCode, 0) << matched.err;
    // Without a pair in the list the loop below would check nothing.
    ASSERT_FALSE(pairNames.empty());
    for (const std::string& name : pairNames) {
        // The blanks on both sides make this match a whole name and not a piece of a longer one.
        EXPECT_NE(matched.out.find("  " + name + " "), std::string::npos) << name;
    }
    EXPECT_NE(matched.out.find("Worst mismatch: 0.0000 dB"), std::string::npos) << matched.out;
}

// A design file that asks for two-part values designs as the arguments do.
TEST(TwoPartDesignFile, DesignsAsTheArgumentsDo) {
    const test::ScratchFolder folder("stepatt-two-part-");
    // The file counts positions and the arguments count steps, so 12 positions here correspond to
    // the operand 11 below. No separate switch asks for pairs: two_part_above_percent does it, as
    // --two-part-above does on the command line.
    const std::filesystem::path path = folder.write(
        "two-part.stepatt", R"({"format": "stepatt-design", "version": 4, "kind": "ladder",
  "total_kohm": 100, "law": {"kind": "uniform", "positions": 12, "db_per_step": 3},
  "series": "E12", "load_ohm": null, "tolerance_percent": null, "trials": 10000, "seed": 1,
  "impedance_ohm": 10000, "source_ohm": 0, "capacitance_pf": null, "mute": false,
  "rounding": "nearest", "sections": 6, "step_db": 1, "contact_ohm": 0,
  "two_part_above_percent": 0.5})");
    const ToolResult fromFile = runTool({"--design", path.string(), "--parts"});
    const ToolResult fromArguments =
        runTool({"--kind", "ladder", "--impedance", "10k", "--series", "E12", "--two-part-above",
                 "0.5", "--parts", "11", "3"});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, fromArguments.out);
    // Two outputs without any pairs could be equal too, so one pair has to be seen. The
    // combination is the last column, hence the newline after it.
    EXPECT_NE(fromFile.out.find(",parallel\n"), std::string::npos);
}

// The README's design: the ladder in E12 whose pairs bring its largest deviation from 1.04 dB
// down to 0.065 dB.
TEST(TwoPartDesignFile, TheReadmesLadderDeviatesLessThanItsSingleValues) {
    const ToolResult paired =
        runTool({"--design", std::string(STEPATT_SOURCE_DIR) + "/docs/two-part.stepatt"});
    const ToolResult single = runTool(
        {"--kind", "ladder", "--impedance", "10k", "--load", "47k", "--series", "E12", "23", "2"});
    ASSERT_EQ(paired.exitCode, 0) << paired.err;
    ASSERT_EQ(single.exitCode, 0) << single.err;
    // The largest deviation is the largest in size and keeps its sign, so the single values show
    // -1.040. These figures are also the README's, so a change in the design that moves them calls
    // for a change there.
    EXPECT_NE(paired.out.find("Largest deviation: 0.065 dB\n"), std::string::npos) << paired.out;
    EXPECT_NE(single.out.find("Largest deviation: -1.040 dB\n"), std::string::npos) << single.out;
}

} // namespace
} // namespace stepatt
