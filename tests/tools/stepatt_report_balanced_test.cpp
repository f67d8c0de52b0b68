// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's balanced designs: the columns they add, the legs against the kind's design
// for half the load and source, the parts' legs, the JSON, the summary's CMRR, and the
// combinations and values it refuses.
#include "tests/support/text_lines.h"
#include "tests/tools/tool_run.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using test::fields;
using test::lines;
using test::runTool;
using test::ToolResult;

std::vector<std::string> withArgs(std::vector<std::string> args,
                                  const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The column `name` of every row of a CSV table.
std::vector<std::string> column(const std::string& csv, const std::string& name) {
    const std::vector<std::string> rows = lines(csv);
    const std::vector<std::string> header = fields(rows.at(0));
    const auto at = static_cast<std::size_t>(std::ranges::find(header, name) - header.begin());
    EXPECT_LT(at, header.size()) << name << " in " << rows[0];
    std::vector<std::string> values;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        values.push_back(fields(rows[i]).at(at));
    }
    return values;
}

struct LegsCase {
    const char* name;
    std::vector<std::string> args;     // without the load, the source and the output
    std::vector<std::string> operands; // after the options
};

const LegsCase kLegsCases[] = {
    {"series", {}, {"10", "7", "3"}},
    {"shunt", {"--kind", "shunt", "--impedance", "10k", "--mute"}, {"7", "3"}},
    {"ladder", {"--kind", "ladder", "--impedance", "4k7", "--rounding", "pair"}, {"11", "2"}},
    {"relay",
     {"--kind", "relay", "--impedance", "4k7", "--sections", "3", "--step-db", "2", "--contact",
      "0.05"},
     {}},
};

class BalancedLegs : public ::testing::TestWithParam<LegsCase> {};

// With the default Zcm every level is that of the kind's design for half the load and half the
// source, digit for digit; the table gains cm_gain_db and, with a tolerance, cmrr_p95_db.
TEST_P(BalancedLegs, LevelsAreTheDesignForHalfTheLoadAndSource) {
    const LegsCase& param = GetParam();
    const std::vector<std::string> tolerance{"--tolerance", "1", "--trials", "300", "--csv"};
    const ToolResult balanced = runTool(
        withArgs(withArgs(param.args, {"--load", "94k", "--source", "600", "--balanced", "legs"}),
                 withArgs(tolerance, param.operands)));
    const ToolResult leg =
        runTool(withArgs(withArgs(param.args, {"--load", "47k", "--source", "300"}),
                         withArgs(tolerance, param.operands)));
    ASSERT_EQ(balanced.exitCode, 0) << balanced.err;
    ASSERT_EQ(leg.exitCode, 0) << leg.err;
    EXPECT_EQ(column(balanced.out, "actual_db"), column(leg.out, "actual_db"));
    const std::string header = lines(balanced.out).at(0);
    EXPECT_TRUE(header.ends_with(",cm_gain_db,cmrr_p95_db")) << header;
    EXPECT_EQ(header.substr(0, lines(leg.out).at(0).size()), lines(leg.out).at(0));
    // Common mode goes through each leg as the signal does.
    EXPECT_EQ(column(balanced.out, "cm_gain_db"), column(leg.out, "actual_db"));
    for (const std::string& cmrr : column(balanced.out, "cmrr_p95_db")) {
        EXPECT_TRUE(cmrr == "inf" || (std::stod(cmrr) > 20 && std::stod(cmrr) < 90)) << cmrr;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BalancedLegs, ::testing::ValuesIn(kLegsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each part's leg: both legs' parts, or an H form's halves and the shunts across.
TEST(BalancedParts, EachPartNamesItsLeg) {
    const ToolResult legs = runTool({"--kind", "shunt", "--impedance", "10k", "--load", "100k",
                                     "--balanced", "legs", "--parts", "2", "6"});
    ASSERT_EQ(legs.exitCode, 0) << legs.err;
    EXPECT_EQ(lines(legs.out).at(0),
              "part,role,position,desired_ohm,standard_ohm,error_percent,leg");
    EXPECT_EQ(column(legs.out, "leg"),
              (std::vector<std::string>{"hot", "hot", "hot", "cold", "cold", "cold"}));
    const ToolResult h = runTool({"--kind", "ladder", "--impedance", "10k", "--load", "100k",
                                  "--balanced", "h", "--parts", "1", "6"});
    ASSERT_EQ(h.exitCode, 0) << h.err;
    EXPECT_EQ(column(h.out, "leg"), (std::vector<std::string>{"hot", "cold", "across", "across"}));
    EXPECT_EQ(column(h.out, "part"), (std::vector<std::string>{"Rs1", "Rs1", "Rp1", "Rp2"}));
    // Each half rounded on its own: 2400 for half of 4988 Ω, not half of the 5100 the whole
    // arm would take.
    EXPECT_EQ(column(h.out, "standard_ohm")[0], "2400");
}

// The JSON: the form and Zcm, each position's common-mode gain and CMRR (null for infinite).
TEST(BalancedJson, CarriesTheFormAndEachPositionsFigures) {
    const ToolResult r = runTool({"--kind", "ladder", "--impedance", "10k", "--load", "100k",
                                  "--balanced", "h", "--common-mode", "inf", "--tolerance", "1",
                                  "--trials", "200", "--json", "2", "6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json document = nlohmann::json::parse(r.out);
    EXPECT_EQ(document["balanced"]["form"], "h");
    EXPECT_TRUE(document["balanced"]["common_mode_ohm"].is_null());
    ASSERT_EQ(document["positions"].size(), 3U);
    for (const nlohmann::json& position : document["positions"]) {
        // A floating input: no common-mode current, so no mismatch turns it into signal, and
        // it reaches the outputs whole.
        EXPECT_EQ(position["cm_gain_db"], 0);
        EXPECT_TRUE(position["cmrr_p95_db"].is_null());
    }
}

// The report ends with the form, Zcm and the worst CMRR at 95 %, the CSV's least.
TEST(BalancedReport, SummaryGivesTheWorstCmrr) {
    const std::vector<std::string> args{
        "--kind", "ladder",      "--impedance", "10k",      "--load", "100k", "--balanced",
        "legs",   "--tolerance", "0.5",         "--trials", "400",    "3",    "6"};
    const ToolResult report = runTool(args);
    const ToolResult csv = runTool(withArgs(args, {"--csv"}));
    ASSERT_EQ(report.exitCode, 0) << report.err;
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::vector<std::string> cmrr = column(csv.out, "cmrr_p95_db");
    const auto least = std::ranges::min_element(
        cmrr, {}, [](const std::string& text) { return text == "inf" ? 1e300 : std::stod(text); });
    char expected[96];
    std::snprintf(expected, sizeof expected,
                  "CMRR at 95 %%: %.1f dB at the worst position (%td) with 0.5 %% parts\n",
                  std::stod(*least), least - cmrr.begin() + 1);
    EXPECT_NE(report.out.find(expected), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("Common-mode impedance: 50000 ohms per leg\n"), std::string::npos);
    const ToolResult h = runTool(
        {"--kind", "shunt", "--impedance", "10k", "--load", "100k", "--balanced", "h", "3", "6"});
    EXPECT_NE(h.out.find("An H form passes common mode almost unattenuated"), std::string::npos)
        << h.out;
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

const RefusedCase kRefusedCases[] = {
    {"h_series", {"--balanced", "h", "10", "3", "6"}, "--balanced h: --kind series has no H form"},
    {"h_relay",
     {"--kind", "relay", "--impedance", "10k", "--sections", "2", "--step-db", "3", "--balanced",
      "h"},
     "--balanced h: --kind relay has no H form"},
    {"form", {"--balanced", "H", "10", "3", "6"}, "--balanced: 'H' is not legs or h"},
    {"below_half_load",
     {"--kind", "ladder", "--impedance", "10k", "--load", "100k", "--balanced", "legs",
      "--common-mode", "49k", "3", "6"},
     "--common-mode: 49000 ohms per leg is below half the load (--load 100000)"},
    {"finite_without_load",
     {"--kind", "shunt", "--impedance", "10k", "--balanced", "h", "--common-mode", "1M", "3", "6"},
     "--common-mode: 1000000 ohms per leg is below half the load (no --load: infinite)"},
    {"zero",
     {"--kind", "ladder", "--impedance", "10k", "--load", "100k", "--balanced", "legs",
      "--common-mode", "0", "3", "6"},
     "--common-mode: the common-mode impedance must be a positive number of ohms or inf"},
    {"negative",
     {"--kind", "ladder", "--impedance", "10k", "--load", "100k", "--balanced", "legs",
      "--common-mode", "-50k", "3", "6"},
     "--common-mode: '-50k' is not a resistance"},
    {"without_balanced",
     {"--kind", "ladder", "--impedance", "10k", "--load", "100k", "--common-mode", "60k", "3", "6"},
     "--common-mode is the balanced load's; it needs --balanced"},
    {"design_file", {"--design", "x.stepatt", "--balanced", "legs"}, "--balanced has no place"},
    {"bill",
     {"--balanced", "legs", "--bill", "10", "3", "6"},
     "--bill has no place with --balanced"},
    {"cascade",
     {"--kind", "ladder", "--impedance", "10k", "--load", "100k", "--balanced", "legs", "--coarse",
      "ladder", "3", "6"},
     "has no place with --balanced"},
    {"leg_cannot_drive",
     {"--kind", "ladder", "--impedance", "10k", "--load", "15k", "--balanced", "legs", "3", "6"},
     "each leg drives half the load"},
};

class BalancedRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BalancedRefused, ExitsTwoNamingTheOption) {
    const ToolResult r = runTool(GetParam().args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, BalancedRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace stepatt
