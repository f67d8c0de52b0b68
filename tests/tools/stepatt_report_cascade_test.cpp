// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's cascade (--coarse): its table of combined positions, its parts with their
// stage, its JSON, its summary, and the arguments it refuses.
#include "tests/support/scratch_folder.h"
#include "tests/tools/tool_run.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using test::runTool;
using test::ToolResult;

// Runs the report tool on two sample cascades, a series chain into a series chain and a shunt into
// a ladder, and checks each output form it can give for them. The helpers prepend a test's options
// to a sample's arguments and cut the printed CSV into rows and cells. Several tests check one
// output against another: the JSON against the CSV, and a measured list built from the parts table
// the tool has just printed. A table of bad argument sets then checks the refusals. Stage and
// position numbers count from 1, with 1 the deepest attenuation and the highest number the top.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        all.push_back(line);
    }
    return all;
}

// Splits at every comma and knows nothing of quotes, so a quoted cell holding a comma comes apart:
// the switch rows of a bill are therefore compared as whole lines. An empty cell in the middle is
// kept, but one at the end is lost: "a,,b," gives "a", "" and "b".
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> all;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) {
        all.push_back(field);
    }
    return all;
}

// The added options go in front, ahead of the sample's trailing positional numbers. The sample is
// taken by value, so the shared constants stay as they are for the next test.
std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
    args.insert(args.begin(), more.begin(), more.end());
    return args;
}

// 7 coarse positions of 6 dB, 6 fine of 1 dB: series chains of 10 kΩ into 47 kΩ.
const std::vector<std::string> kSeriesCascade{"--coarse",
                                              "series",
                                              "--coarse-steps",
                                              "6",
                                              "--coarse-db",
                                              "6",
                                              "--coarse-total",
                                              "10",
                                              "--load",
                                              "47k",
                                              "10",
                                              "5",
                                              "1"};
// A shunt of 4 positions of 8 dB into a ladder of 5 of 2 dB, from 600 Ω into 100 kΩ.
const std::vector<std::string> kShuntIntoLadder{
    "--coarse", "shunt",  "--coarse-taps", "0,8,16,24",   "--coarse-impedance",
    "4k7",      "--kind", "ladder",        "--impedance", "10k",
    "--load",   "100k",   "--source",      "600",         "4",
    "2"};

TEST(ReportCascade, TheTableOfCombinedPositionsSortedByTarget) {
    const ToolResult r = runTool(with(kShuntIntoLadder, {"--csv", "--noise", "--capacitance", "220",
                                                         "--tolerance", "1", "--trials", "500"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> table = lines(r.out);
    ASSERT_EQ(table.size(), 1u + 4 * 5);
    EXPECT_EQ(table[0], "coarse,fine,target_db,actual_db,deviation_db,input_ohm,output_ohm,"
                        "noise_uv,rolloff_hz,worst_low_db,worst_high_db,spread_p95_db,"
                        "match_p95_db");
    // Below any target, so the first row passes the order check without a special case.
    double previousTarget = -INFINITY;
    std::vector<std::pair<int, int>> seen;
    for (std::size_t i = 1; i < table.size(); ++i) {
        const std::vector<std::string> row = fields(table[i]);
        // An assertion, not an expectation: the cells are read by index up to 12 just below, and a
        // short row must stop the test first.
        ASSERT_EQ(row.size(), 13u) << table[i];
        seen.emplace_back(std::stoi(row[0]), std::stoi(row[1]));
        const double target = std::stod(row[2]);
        const double actual = std::stod(row[3]);
        // Equal targets are allowed because the stages overlap at their ends. Coarse 4 with fine 1
        // aims at 0 - 8 dB and coarse 3 with fine 5 at -8 - 0 dB, so -8 dB stands in the table
        // twice.
        EXPECT_GE(target, previousTarget);
        previousTarget = target;
        // The bound is this tight because the cells are printed with enough digits for the
        // difference to be redone from the text.
        EXPECT_NEAR(std::stod(row[4]), actual - target, 1e-12);
        // Columns 9 and 10 are the worst-case limits, which must enclose the nominal level; column
        // 12 is the match between channels, above zero once the parts have a tolerance.
        EXPECT_LE(std::stod(row[9]), actual);
        EXPECT_GE(std::stod(row[10]), actual);
        EXPECT_GT(std::stod(row[12]), 0);
    }
    // Every combined position once; the first the deepest, both stages at 1; the last the top.
    EXPECT_EQ(seen.front(), std::pair(1, 1));
    EXPECT_EQ(seen.back(), std::pair(4, 5));
    // The first and last rows have to be checked before this sort, which would put (1, 1) and (4,
    // 5) at the ends whatever order the table had. Sorting brings equal pairs together, so
    // adjacent_find sees any repeat.
    std::ranges::sort(seen);
    EXPECT_EQ(std::ranges::adjacent_find(seen), seen.end());
}

TEST(ReportCascade, PartsNameTheirStage) {
    const ToolResult r = runTool(with(kShuntIntoLadder, {"--parts"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> table = lines(r.out);
    ASSERT_EQ(table.size(), 1u + 4 + 9);
    EXPECT_EQ(table[0], "stage,part,role,position,desired_ohm,standard_ohm,error_percent");
    // The coarse shunt's Rser and its 3 shunts, then the fine ladder's 4 series and 5 shunt arms.
    EXPECT_TRUE(table[1].starts_with("coarse,Rser,series,,4700,4700,"));
    // Row 0 is the header, rows 1 to 4 are the coarse stage's four parts, and the nine after them
    // belong to the fine stage.
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_EQ(fields(table[i])[0], i <= 4 ? "coarse" : "fine") << table[i];
    }
}

TEST(ReportCascade, TheBillHasBothStagesResistorsAndBothSwitches) {
    const ToolResult r = runTool(with(kShuntIntoLadder, {"--bill", "--buy-per-part", "2"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> table = lines(r.out);
    // A header, a resistor and two switches are the least a cascade's bill can hold; the check
    // also keeps size() - 2 from wrapping around on a short output.
    ASSERT_GE(table.size(), 4u);
    EXPECT_EQ(table[table.size() - 2],
              "switch,\"4 positions, 2 poles\",,,1,1,,,\"coarse stage; 1 pole per channel, "
              "make-before-break\"");
    EXPECT_EQ(table.back(),
              "switch,\"5 positions, 4 poles\",,,1,1,,,fine stage; 2 poles per channel");
    // Every resistor of both stages (4 + 9 a channel) is bought, twice over.
    int perChannel = 0;
    // Stops two rows short of the end, since a cascade has a switch row for each stage.
    for (std::size_t i = 1; i + 2 < table.size(); ++i) {
        const std::vector<std::string> line = fields(table[i]);
        ASSERT_EQ(line[0], "resistor") << table[i];
        perChannel += std::stoi(line[3]);
        // Column 4 already covers both channels, so --buy-per-part 2 doubles that and not the
        // count per channel: one part a channel is 2 needed and 4 bought.
        EXPECT_EQ(std::stoi(line[5]), 2 * std::stoi(line[4]));
    }
    EXPECT_EQ(perChannel, 13);
}

TEST(ReportCascade, JsonHasBothStagesTheGridAndTheSummary) {
    const ToolResult csv = runTool(with(kSeriesCascade, {"--csv"}));
    const ToolResult r = runTool(with(kSeriesCascade, {"--json"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["kind"], "cascade");
    EXPECT_EQ(json["coarse"]["kind"], "series");
    EXPECT_EQ(json["coarse"]["positions"], 7);
    // A series chain has one resistor per position, 7 here; the fine chain's 6 bring the cascade
    // to the 13 checked in the summary.
    EXPECT_EQ(json["coarse"]["parts"].size(), 7u);
    EXPECT_EQ(json["fine"]["positions"], 6);
    EXPECT_EQ(json["coarse"]["total_ohm"], 10000);
    ASSERT_EQ(json["positions"].size(), 42u);
    // The same figures as the CSV, digit for digit.
    const std::vector<std::string> table = lines(csv.out);
    // Both outputs list the combined positions in the same order, so JSON entry i is matched with
    // table row i + 1, past the header.
    for (std::size_t i = 0; i < 42; ++i) {
        const std::vector<std::string> row = fields(table[i + 1]);
        const nlohmann::json& position = json["positions"][i];
        EXPECT_EQ(position["coarse"], std::stoi(row[0]));
        EXPECT_EQ(position["fine"], std::stoi(row[1]));
        // Compared exactly, with no allowance: both texts must read back as the same double, so
        // neither output may round more than the other.
        EXPECT_EQ(position["actual_db"].get<double>(), std::strtod(row[3].c_str(), nullptr));
    }
    const nlohmann::json& summary = json["summary"];
    EXPECT_EQ(summary["positions"], 42);
    EXPECT_EQ(summary["monotonic"], true);
    // The fine stage spans 5 dB in 1 dB steps, and the coarse step of 6 dB is that span plus one
    // fine step. The targets thus run from 0 to -41 dB with neither gap nor repeat where the
    // coarse switch moves.
    EXPECT_EQ(summary["seams"], "even");
    // A single chain needs a position and a resistor for each of the 7 * 6 combinations, which is
    // what the cascade's 13 resistors are set against.
    EXPECT_EQ(summary["single_switch_positions"], 42);
    EXPECT_EQ(summary["single_switch_resistors"], 42);
    EXPECT_EQ(summary["cascade_resistors"], 13);
    EXPECT_GE(summary["rounds"].get<int>(), 1);
}

TEST(ReportCascade, TheReportSaysWhatTheCascadeDoes) {
    const ToolResult r = runTool(kSeriesCascade);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The lowest target is 6 coarse steps of 6 dB plus 5 fine steps of 1 dB, 41 dB in all. The
    // search stops before the deviation's figure, so the test doesn't pin that number.
    EXPECT_NE(r.out.find("\nCombined: 42 positions from 0 to -41 dB; largest deviation "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("; monotonic\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nA single series chain would need 42 positions and 42 resistors per "
                         "channel; this cascade needs 2 switches of 7 and 6 positions and 13 "
                         "resistors.\n"),
              std::string::npos);
    // Shunt into shunt with the coarse step short of the fine range: overlapping targets, an
    // interaction larger than the step, and the ladder named as the cure.
    const ToolResult shunts = runTool({"--coarse", "shunt", "--coarse-steps", "5", "--coarse-db",
                                       "4", "--coarse-impedance", "10k", "--kind", "shunt",
                                       "--impedance", "10k", "--load", "47k", "5", "1"});
    ASSERT_EQ(shunts.exitCode, 0) << shunts.err;
    EXPECT_NE(shunts.out.find("; not monotonic from coarse "), std::string::npos) << shunts.out;
    // An even seam would need a coarse step of 5 + 1 = 6 dB for a fine range of 5 dB. The step
    // here is 4 dB, so the targets overlap by 6 - 4 = 2 dB.
    EXPECT_NE(shunts.out.find("The combined targets overlap by up to 2 dB"), std::string::npos);
    EXPECT_NE(shunts.out.find("a ladder as the fine stage"), std::string::npos);
}

TEST(ReportCascade, TheNetlistOfACombinedPosition) {
    const ToolResult r = runTool(with(kShuntIntoLadder, {"--spice", "2,3"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> netlist = lines(r.out);
    ASSERT_FALSE(netlist.empty());
    // The pair is read as coarse first, then fine, and the title line repeats both numbers.
    EXPECT_EQ(netlist[0], "* stepatt: cascade of a coarse shunt and a fine ladder, coarse 2, "
                          "fine 3, series E24");
    // The node mid joins the stages: the coarse shunt feeds it and the fine ladder takes its input
    // from it. The stage suffix keeps part names apart when both stages use the same one. The
    // leading newline in each search ties the match to the start of a netlist line.
    EXPECT_NE(r.out.find("\nRser_coarse in mid 4700\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nRsh2_coarse mid 0 "), std::string::npos);
    EXPECT_NE(r.out.find("\nRs3_fine mid out "), std::string::npos);
    EXPECT_NE(r.out.find("\nRp3_fine out 0 "), std::string::npos);
}

// A measured list of three parts within 0.8 % of every value of both stages: the matching
// assigns each part of both stages of both channels, named with its stage, and holds the
// channels closer at every combined position than random parts of 1 % do.
TEST(ReportCascade, AMeasuredListMatchesBothStages) {
    const ToolResult parts = runTool(with(kShuntIntoLadder, {"--parts"}));
    ASSERT_EQ(parts.exitCode, 0) << parts.err;
    std::string list = "nominal,measured\n";
    const std::vector<std::string> table = lines(parts.out);
    for (std::size_t i = 1; i < table.size(); ++i) {
        // Column 5 is standard_ohm, the rounded value a builder buys, and its text is reused as
        // the nominal so that the list names exactly the values the design asks for.
        const double value = std::stod(fields(table[i])[5]);
        // Two channels take two of each part, so three leave a choice. For 4700 Ω the list offers
        // 4662.4, 4704.7 and 4728.2 Ω, all inside the 1 % tolerance. A value that occurs twice in
        // the design is listed twice over, six parts in all.
        for (const double off : {-0.008, 0.001, 0.006}) {
            list += fields(table[i])[5] + ',' + std::to_string(value * (1 + off)) + '\n';
        }
    }
    const test::ScratchFolder folder("stepatt-cascade-match-");
    const std::string file = folder.write("batch.csv", list).string();
    const ToolResult r = runTool(with(
        kShuntIntoLadder, {"--tolerance", "1", "--trials", "500", "--measured", file, "--json"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json sheet = nlohmann::json::parse(r.out);
    // A set, because a part's name may come up in more than one row and the count below is of
    // distinct names.
    std::set<std::string> named;
    for (const nlohmann::json& row : sheet["rows"]) {
        // A row may lack the part or hold something other than text there, and get<std::string>
        // would throw on that.
        if (row.contains("part") && row["part"].is_string()) {
            named.insert(row["part"].get<std::string>());
        }
    }
    EXPECT_TRUE(named.count("Rsh1_coarse")) << r.out;
    EXPECT_TRUE(named.count("Rp1_fine"));
    // Four coarse and nine fine parts: a part left out of the assignment would make the set
    // smaller.
    EXPECT_EQ(named.size(), 4u + 9u);
    EXPECT_EQ(sheet["positions"].size(), 20u); // every combined position
    const nlohmann::json& summary = sheet["summary"];
    // Must stop the test when the key is absent: the summary is const, and operator[] on a const
    // JSON object has no defined result for a missing key.
    ASSERT_TRUE(summary.contains("worst_mismatch_db")) << summary.dump();
    // Compares the worst position of the matched channels with what random parts of the given
    // tolerance would do, so it tests the gain from matching and not a fixed figure.
    EXPECT_LT(summary["worst_mismatch_db"].get<double>(), summary["random_match_db"].get<double>());
    // The CSV of the sheet names no parts, which two stages would need.
    const ToolResult csv =
        runTool(with(kShuntIntoLadder, {"--tolerance", "1", "--measured", file, "--csv"}));
    EXPECT_EQ(csv.exitCode, 2);
    EXPECT_NE(csv.err.find("--csv"), std::string::npos);
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    // Each is searched for on its own in the error text, in no set order, so a message can be
    // reworded as long as it still names the option and the offending value.
    std::vector<std::string> words; // the message names these
};

// Some words are worked figures. 39 coarse and 29 fine steps make 40 * 30 = 1200 positions, above
// the limit of 1000. Three coarse steps make 4 positions, so --spice 5,1 is one too far and the
// message gives the 4. The coarse ladder of 47000 Ω is held against 10183.33 Ω, what the fine
// stage presents to it, and not against the 47 kΩ of --load.
const RefusedCase kRefused[] = {
    {"a coarse stage without steps",
     {"--coarse", "shunt", "--coarse-steps", "0", "--coarse-db", "6", "--coarse-impedance", "1k",
      "--kind", "ladder", "--impedance", "10k", "5", "1"},
     {"--coarse-steps", "'0'"}},
    {"a coarse tap list of the top alone",
     {"--coarse", "series", "--coarse-taps", "0", "--coarse-total", "10", "10", "5", "1"},
     {"--coarse-taps", "at least one tap"}},
    {"a relay as the coarse stage", {"--coarse", "relay", "10", "5", "1"}, {"--coarse", "relay"}},
    {"a relay as the fine stage",
     {"--coarse", "ladder", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-impedance", "1k",
      "--kind", "relay", "--impedance", "10k", "--sections", "3", "--step-db", "1"},
     {"--kind", "relay"}},
    {"an unknown coarse kind",
     {"--coarse", "pot", "10", "5", "1"},
     {"--coarse", "'pot'", "series, shunt, ladder"}},
    {"too many combined positions",
     {"--coarse", "ladder", "--coarse-steps", "39", "--coarse-db", "1", "--coarse-impedance", "1k",
      "--kind", "ladder", "--impedance", "10k", "29", "0.05"},
     {"--coarse-steps", "40", "30", "1200", "1000"}},
    {"a coarse ladder at or above its load",
     {"--coarse", "ladder", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-impedance", "47k",
      "--kind", "ladder", "--impedance", "10k", "--load", "47k", "5", "1"},
     {"--coarse-impedance", "47000 Ω", "10183.33"}},
    {"a coarse option without --coarse",
     {"--coarse-steps", "3", "10", "5", "1"},
     {"--coarse-steps", "--coarse KIND"}},
    {"an impedance the coarse series chain has not",
     {"--coarse", "series", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-impedance", "1k",
      "10", "5", "1"},
     {"--coarse-impedance", "--coarse series"}},
    {"a coarse shunt without its impedance",
     {"--coarse", "shunt", "--coarse-steps", "3", "--coarse-db", "6", "10", "5", "1"},
     {"--coarse shunt", "--coarse-impedance"}},
    {"both equal steps and taps",
     {"--coarse", "shunt", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-taps", "0,6",
      "--coarse-impedance", "1k", "10", "5", "1"},
     {"--coarse-steps", "--coarse-taps"}},
    {"a coarse step off the grid",
     {"--coarse", "shunt", "--coarse-steps", "3", "--coarse-db", "6.01", "--coarse-impedance", "1k",
      "10", "5", "1"},
     {"--coarse-db", "'6.01'"}},
    {"a coarse total beyond its limits",
     {"--coarse", "series", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-total", "0", "10",
      "5", "1"},
     {"--coarse-total", "'0'"}},
    {"a single position for --spice",
     {"--coarse", "series", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-total", "1",
      "--spice", "4", "10", "5", "1"},
     {"--spice", "COARSE,FINE", "'4'"}},
    {"a coarse position beyond the coarse stage",
     {"--coarse", "series", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-total", "1",
      "--spice", "5,1", "10", "5", "1"},
     {"--spice", "coarse position 5", "4"}},
    {"two positions without a cascade",
     {"--spice", "2,3", "10", "5", "1"},
     {"--spice", "2,3", "--coarse"}},
    {"a check sheet of a cascade",
     {"--coarse", "series", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-total", "1",
      "--check-sheet", "10", "5", "1"},
     {"--check-sheet", "--coarse"}},
    {"a mute in a cascade",
     {"--coarse", "series", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-total", "1",
      "--kind", "shunt", "--impedance", "10k", "--mute", "5", "1"},
     {"--mute", "--coarse"}},
    {"a cascade beside a design file",
     {"--coarse", "series", "--design", "some.stepatt"},
     {"--design", "--coarse"}},
};

class RefusedCascade : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCascade, ExitsTwoNamingTheOptionAndTheValues) {
    const ToolResult r = runTool(GetParam().args);
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    // A refusal leaves standard output empty, so a script that redirects it doesn't end up with
    // part of a table.
    EXPECT_EQ(r.out, "");
    for (const std::string& word : GetParam().words) {
        EXPECT_NE(r.err.find(word), std::string::npos) << word << " in " << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedCascade, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, and the names here are phrases with spaces and
                             // dashes. "a relay as the coarse stage" becomes
                             // a_relay_as_the_coarse_stage. Names must still differ after this,
                             // since GoogleTest refuses duplicates within a suite.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
} // namespace stepatt
