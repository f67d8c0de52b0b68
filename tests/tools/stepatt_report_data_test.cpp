// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's machine-readable output, read back with real parsers, its new options and
// their bad values, and its floating-point environment under libraries that change it.
#include "calc/chain_physics.h"
#include "calc/recalculation.h"
#include "tests/support/checks/recording_receiver.h"
#include "tests/support/csv_records.h"
#include "tests/tools/tool_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using test::runTool;
using test::ToolResult;

using test::CsvRow;
using test::readCsv;

// The core's own run of the same inputs, with the physics of its finished chain.
struct CoreRun {
    // Its standardOhm is what physics is worked out from, so the two belong to one run and are not
    // to be mixed between runs.
    RunResult result;
    // One Level for each chain row, in the same order: the tests read physics[i] beside
    // result.rows[i].
    std::vector<Level> physics;
};

// Runs the calculation in this process, so the tests can compare the tool's printed numbers with
// the core's own long doubles and need no table of expected values. It does not look at whether
// the run succeeded; a caller checks the row count before indexing.
CoreRun coreRun(const RecalcInputs& inputs) {
    checks::RecordingReceiver receiver;
    // The physics start empty because they need the finished chain: tapPhysics takes the standard
    // resistances, which exist only once recalculate has returned. The receiver is there to
    // satisfy the call, and what it records is dropped.
    CoreRun run{recalculate(inputs, receiver), {}};
    run.physics = tapPhysics(run.result.standardOhm, inputs.loadOhm);
    return run;
}

// The core's form of the command line "--series E12 --load 47k 100 23 2". Change one and the other
// must follow, or the comparison is between two different chains.
RecalcInputs e12LoadedInputs() {
    // The total is given in kilohms, as on the command line (there 10 comes back as a total_ohm of
    // 10000), while the load below is in plain ohms. The step stays text, so the core reads the
    // decimal itself.
    RecalcInputs inputs = recalcInputs({100, 23, "2", &kE12Series});
    inputs.loadOhm = 47000.0L;
    return inputs;
}

// A field reads back to the value narrowed to double.
double field(const std::string& text) {
    // stod stops quietly at the first character it cannot use and reports where: "12,5" would give
    // 12 with end at 2. Comparing end with the length turns such a leftover into a failure. An
    // empty or wordy field makes stod throw, which also fails the test.
    std::size_t end = 0;
    const double value = std::stod(text, &end);
    EXPECT_EQ(end, text.size()) << text;
    return value;
}

// Runs the tool once and the core once on equal inputs, then compares them cell by cell. The row
// and field counts are ASSERTs because the indexing after them would run past the end if they were
// wrong.
TEST(StepattReportCsv, HeaderThenOneRowPerResistorAsTheCoreHasIt) {
    const ToolResult r = runTool({"--series", "E12", "--load", "47k", "--csv", "100", "23", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<CsvRow> rows = readCsv(r.out);
    // 23 steps need 24 resistors, one more than the steps, and the header makes 25.
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], (CsvRow{"step", "desired_ohm", "standard_ohm", "error_percent", "target_db",
                               "tap_db", "actual_db", "output_ohm", "input_ohm"}));
    const CoreRun core = coreRun(e12LoadedInputs());
    ASSERT_EQ(core.result.rows.size(), 24u);
    // Row 0 of the CSV is the header, so chain row i is CSV row i + 1. The targets climb towards
    // the input end: -(23 - i) x 2 dB, which is -46 at i = 0 and 0 at i = 23.
    for (std::size_t i = 0; i < core.result.rows.size(); ++i) {
        const CsvRow& csv = rows[i + 1];
        const ChainRow& row = core.result.rows[i];
        const Level& tap = core.physics[i];
        ASSERT_EQ(csv.size(), 9u);
        EXPECT_EQ(csv[0], std::to_string(i));
        // These follow the header's order after "step", so expected[k] belongs to field k + 1. A
        // column added to or moved in the header has to be added or moved here too.
        const long double expected[] = {row.desiredOhm, row.standardOhm, row.errorPercent,
                                        row.targetDb,   row.tapDb,       tap.actualDb,
                                        tap.outputOhm,  tap.inputOhm};
        for (std::size_t column = 0; column < std::size(expected); ++column) {
            // Equality is exact, with no tolerance: a number written with too few digits to
            // restore its double fails here. The core's long double is narrowed first, since that
            // is the precision the field carries.
            EXPECT_EQ(field(csv[column + 1]), static_cast<double>(expected[column]))
                << "row " << i << ", " << rows[0][column + 1];
        }
    }
    EXPECT_EQ(rows[24][4], "0");  // the input end's target is 0 dB, not -0
    EXPECT_EQ(rows[1][4], "-46"); // 23 steps of 2 dB
    EXPECT_EQ(rows[24][8].find(','), std::string::npos);
}

// One chain is printed twice, as the plain report and as CSV with a comma for the decimal mark.
// The two must agree on which resistors they show, and the mark must not reach the CSV, where a
// comma parts the fields.
TEST(StepattReportCsv, TheSameRowsAsTheReportWhateverTheMark) {
    // The first five resistors underflow to 0 ohms and their lines are dropped.
    const ToolResult text = runTool({"100", "5", "1e4000"});
    // A step of 1e4000 dB is far above the largest double, about 1.8e308, so this run also shows
    // that the step is not read through a double.
    const ToolResult csv = runTool({"--decimal-mark", ",", "--csv", "100", "5", "1e4000"});
    ASSERT_EQ(csv.exitCode, 0);
    const std::vector<CsvRow> rows = readCsv(csv.out);
    // 5 steps make 6 resistors; with five dropped, one is left, and the header makes two rows.
    ASSERT_EQ(rows.size(), 2u);
    // rfind with a start of 0 can match only at position 0, so a result of 0 means "starts with".
    // The other prefix checks here use the same idiom. The blank line inside the expected text
    // shows that no second resistor line follows.
    EXPECT_EQ(text.out.rfind(" 100000.00;  E24:  100000.00,   0.00%;     0.0dB\n\n", 0), 0u);
    // The step is the resistor's own place in the chain, not a count of the rows written: the five
    // dropped ones were 0 to 4, and the one left keeps its 5.
    EXPECT_EQ(rows[1][0], "5");
    EXPECT_EQ(rows[1][2], "100000"); // C notation, not the decimal mark
}

// A failed run leaves no part of its CSV (here the header before the first resistor overflows).
TEST(StepattReportCsv, AFailedRunWritesOnlyItsMessage) {
    // A negative step is a gain: 98541.29 / 20 is about 4927.06, a ratio near 10^4927, which takes
    // 100 kilohms to about 10^4932 ohms. That is the edge of an 80-bit long double, whose largest
    // value is about 1.19 x 10^4932.
    const ToolResult r = runTool({"--csv", "100", "1", "-98541.29"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Floating point overflow.\n");
    EXPECT_EQ(r.out, "");
}

// A part no shop sells: a last column says so on its row, and JSON lists it with the advice
// (which names the position, why and what would help); the report stays as the window has it.
TEST(StepattReportCsv, APartThatCannotBeBoughtIsFlaggedOnItsRow) {
    // E6 has only six values to a decade, too few for steps of 1 dB, and one resistor of this
    // chain comes out negative.
    const ToolResult csv = runTool({"--series", "E6", "--csv", "100", "11", "1"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::vector<CsvRow> rows = readCsv(csv.out);
    // 11 steps make 12 resistors, and the header makes 13 rows.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0].back(), "note");
    // The extra column is on each row, empty where there is nothing to say, so the rows keep one
    // width. The same part has three numbers here: CSV row 2 (the header is row 0), step 1 (steps
    // count from 0) and "Position 2" in the advice (positions count from 1).
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), 10u);
        EXPECT_EQ(rows[i].back(), i == 2 ? "cannot be bought: not positive" : "") << i;
    }

    const ToolResult json = runTool({"--series", "E6", "--json", "100", "11", "1"});
    // parse throws on malformed text, which fails the test, so getting past this line already
    // shows that the output is well-formed JSON.
    const nlohmann::json document = nlohmann::json::parse(json.out);
    ASSERT_EQ(document["unbuyable_parts"].size(), 1u);
    EXPECT_EQ(document["unbuyable_parts"][0]["step"], 1);
    EXPECT_EQ(document["unbuyable_parts"][0]["fault"], "not positive");
    // Only the start of the advice is compared; what it goes on to suggest may be reworded without
    // touching this test.
    EXPECT_EQ(document["unbuyable_advice"].get<std::string>().rfind(
                  "Position 2 (-1.38 kΩ, not positive) cannot be bought: the series E6 is too "
                  "coarse",
                  0),
              0u);

    // Without --series the same chain is made from E24, the default, and each part can be bought.
    // The note column and the JSON key are then left out altogether, not written empty, so a
    // reader has to allow for both shapes.
    const ToolResult buyable = runTool({"--csv", "100", "11", "1"});
    EXPECT_EQ(readCsv(buyable.out)[0].size(), 9u);
    // contains is the way to ask about a missing key: operator[] on a const json requires the key
    // to be there.
    EXPECT_FALSE(nlohmann::json::parse(runTool({"--json", "100", "11", "1"}).out)
                     .contains("unbuyable_parts"));
}

// Covers the document of a good run from a tap list: the inputs echoed back, one object for each
// resistor, and the two summary figures. The inputs are compared with literals and the rows with
// the core's run.
TEST(StepattReportJson, TheInputsTheRowsAndTheSummary) {
    const ToolResult r = runTool({"--taps", "0,1,2,4,6,10,20", "--json", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json document = nlohmann::json::parse(r.out);
    EXPECT_EQ(document["series"], "E24");
    // TOTAL is typed in kilohms and written in ohms: 10 becomes 10000.
    EXPECT_EQ(document["total_ohm"], 10000.0);
    // A load that was not given is still a key, with null as its value; "error" below is
    // different, being absent from a good run.
    EXPECT_TRUE(document["load_ohm"].is_null());
    EXPECT_EQ(document["law"]["kind"], "taps");
    // A braced list of numbers builds a JSON array. nlohmann compares an integer with a
    // floating-point number by value, so this holds whether the tool writes 1 or 1.0.
    EXPECT_EQ(document["law"]["taps_db"], (nlohmann::json{0, 1, 2, 4, 6, 10, 20}));
    EXPECT_FALSE(document.contains("error"));

    const std::vector<long double> taps = {0, 1, 2, 4, 6, 10, 20};
    RecalcInputs inputs = recalcInputs({10});
    // Puts the tap list in place of the law recalcInputs set up, so the core runs what --taps asks
    // for. Without it the core's rows would belong to another chain.
    inputs.law = TapLaw{taps};
    const CoreRun core = coreRun(inputs);
    const nlohmann::json& rows = document["rows"];
    // A tap list gives one resistor for each tap, the 0 dB one included: seven taps, seven rows.
    ASSERT_EQ(rows.size(), 7u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChainRow& row = core.result.rows[i];
        EXPECT_EQ(rows[i]["step"], static_cast<int>(i));
        EXPECT_EQ(rows[i]["desired_ohm"], static_cast<double>(row.desiredOhm));
        EXPECT_EQ(rows[i]["standard_ohm"], static_cast<double>(row.standardOhm));
        EXPECT_EQ(rows[i]["error_percent"], static_cast<double>(row.errorPercent));
        EXPECT_EQ(rows[i]["target_db"], static_cast<double>(row.targetDb));
        EXPECT_EQ(rows[i]["tap_db"], static_cast<double>(row.tapDb));
        EXPECT_EQ(rows[i]["actual_db"], static_cast<double>(core.physics[i].actualDb));
        EXPECT_EQ(rows[i]["output_ohm"], static_cast<double>(core.physics[i].outputOhm));
        EXPECT_EQ(rows[i]["input_ohm"], static_cast<double>(core.physics[i].inputOhm));
    }
    // The rows run from the most attenuated tap to the input end, the reverse of the order typed,
    // and a target is the tap's dB with its sign turned: the last tap, 20, comes first as -20.
    EXPECT_EQ(rows[0]["target_db"], -20.0);
    EXPECT_EQ(document["max_error_percent"], static_cast<double>(core.result.maxError));
    EXPECT_EQ(document["fact_total_ohm"], static_cast<double>(core.result.factTotal));
}

TEST(StepattReportJson, AUniformLawAndALoad) {
    // The k of "4k7" stands where the decimal point would, so the load is 4.7 x 1000 = 4700 ohms.
    // The series is typed in lower case and comes back as the name in capitals.
    const ToolResult r = runTool({"--json", "--load", "4k7", "--series", "e96", "100", "27", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json document = nlohmann::json::parse(r.out);
    EXPECT_EQ(document["series"], "E96");
    EXPECT_EQ(document["load_ohm"], 4700.0);
    // Braced pairs that each begin with a string build a JSON object, and comparing whole objects
    // also fails on an extra key. The step comes back as the text typed, "2", while the step count
    // is a number.
    EXPECT_EQ(document["law"],
              (nlohmann::json{{"kind", "uniform"}, {"steps", 27}, {"db_per_step_text", "2"}}));
    EXPECT_EQ(document["rows"].size(), 28u);
}

// A failed JSON run still writes a whole document, unlike a failed CSV run, which writes nothing
// to standard output. The keys of the results stay, with no rows and null sums, so a reader can
// tell a failure by "error" or by the exit code.
TEST(StepattReportJson, AFailedRunCarriesItsErrorAndExitsOne) {
    // The byte 0xff can never occur in UTF-8, and JSON text must be UTF-8. The tool puts U+FFFD,
    // the bytes EF BF BD, in its place, both in the message and in the echoed step; left as it
    // was, it would make the parse below throw.
    const ToolResult r = runTool({"--json", "100", "27", "x\xff"});
    EXPECT_EQ(r.exitCode, 1);
    const nlohmann::json document = nlohmann::json::parse(r.out);
    EXPECT_EQ(document["error"], "'x\xEF\xBF\xBD' is not a valid floating point value.");
    EXPECT_TRUE(document["rows"].empty());
    EXPECT_TRUE(document["max_error_percent"].is_null());
    EXPECT_TRUE(document["fact_total_ohm"].is_null());
    EXPECT_EQ(document["law"]["db_per_step_text"], "x\xEF\xBF\xBD");
}

TEST(StepattReport, ReportLinesNameTheSeries) {
    const ToolResult r = runTool({"--series", "E12", "100", "27", "2"});
    ASSERT_EQ(r.exitCode, 0);
    // The first line worked through: 27 steps of 2 dB are 54 dB, and 100000 x 10^(-54/20) is
    // 199.53 ohms. E12 offers 180, which is 19.53 away, and 220, which is 20.47 away, so 180 is
    // taken; (180 - 199.53) / 199.53 is -9.79%.
    EXPECT_EQ(r.out.rfind("    199.53;  E12:     180.00,  -9.79%;   -54.9dB\n", 0), 0u) << r.out;
    // Typed in lower case, printed in capitals; the position in the report does not matter here.
    EXPECT_NE(runTool({"--series", "e192", "100", "27", "2"}).out.find("E192:"), std::string::npos);
}

TEST(StepattReport, HelpAndVersion) {
    const ToolResult help = runTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Each name is looked for as plain text anywhere in the help, so the help's order and wording
    // can change freely.
    for (const char* option :
         {"--e96", "--series", "--load", "--taps", "--design", "--tolerance", "--trials", "--seed",
          "--decimal-mark", "--points", "--csv", "--json", "--help", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const ToolResult version = runTool({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The whole output is compared, so nothing may be printed beside this one line. The number
    // comes from the build's own macro, and a new version needs no change here.
    EXPECT_EQ(version.out, std::string("stepatt-report ") + STEPATT_VERSION + "\n");
}

// Each spelling the designer's fields take reads as its plain one here, the same reader behind
// both: the report is the same to the byte.
TEST(StepattReport, TakesTheSpellingsTheDesignerTakes) {
    // In each pair the first command line has the spelling under test and the second the plain
    // one. The code letter takes the decimal point's place and sets the scale: 4K7 is 4700, 49R9
    // is 49.9, 1M2 is 1200000. Most digits are compared by asking for CSV, as the text report
    // rounds to two decimals. The last pair gives no --seed, so it also needs the default draws to
    // repeat from run to run.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> spellings = {
        {{"--taps", "0;2;4", "--csv", "10"}, {"--taps", "0,2,4", "--csv", "10"}},
        {{"--taps", "0 2\t4", "--csv", "10"}, {"--taps", "0,2,4", "--csv", "10"}},
        {{"--load", "47 kΩ", "--csv", "100", "23", "2"},
         {"--load", "47k", "--csv", "100", "23", "2"}},
        {{"--load", "1G", "--csv", "100", "23", "2"},
         {"--load", "1000000000", "--csv", "100", "23", "2"}},
        // IEC 60062's code, in every option that takes a resistance.
        {{"--load", "47K", "--csv", "100", "23", "2"},
         {"--load", "47000", "--csv", "100", "23", "2"}},
        {{"--kind", "ladder", "--impedance", "4K7", "--source", "49R9", "--csv", "23", "2"},
         {"--kind", "ladder", "--impedance", "4700", "--source", "49.9", "--csv", "23", "2"}},
        {{"--kind", "shunt", "--impedance", "1M2", "--source", "0R1", "--csv", "23", "2"},
         {"--kind", "shunt", "--impedance", "1200000", "--source", "0.1", "--csv", "23", "2"}},
        {{"--tolerance", "+1", "--trials", "+100", "--csv", "100", "23", "2"},
         {"--tolerance", "1", "--trials", "100", "--csv", "100", "23", "2"}},
    };
    for (const auto& [spelt, plain] : spellings) {
        const ToolResult a = runTool(spelt);
        const ToolResult b = runTool(plain);
        // The exit code is checked as well because two failed CSV runs would both print nothing
        // and so compare equal. Word 1, the one after the first option, names the pair that
        // failed, so a new pair needs at least two words.
        EXPECT_EQ(a.exitCode, 0) << spelt[1] << ": " << a.err;
        EXPECT_EQ(a.out, b.out) << spelt[1];
    }
}

// One command line the tool must refuse before it calculates anything, with the reason it must
// give.
struct UsageCase {
    // Becomes the last part of the test's name through the lambda at the end of the table, so it
    // must be unique there and made of letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // The words after the program's name, handed over as raw bytes; some rows hold control
    // characters or broken UTF-8 on purpose.
    std::vector<std::string> args;
    const char* reason;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

// Holds no state: each row of the table runs as a test of its own, and one failure does not hide
// the rest.
class StepattReportBadArguments : public ::testing::TestWithParam<UsageCase> {};

// Exit code 2 means the command line was wrong, while 1, in the tests above, means the calculation
// failed. Nothing may reach standard output, so a script reading it never takes a complaint for a
// report.
TEST_P(StepattReportBadArguments, ExitTwoNamingWhatIsWrong) {
    const ToolResult r = runTool(GetParam().args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // The closing "; " makes the reason match to its end: a longer message that merely begins the
    // same way fails.
    const std::string expectedStart = std::string("stepatt-report: ") + GetParam().reason + "; ";
    EXPECT_EQ(r.err.rfind(expectedStart, 0), 0u) << r.err;
    // The first newline has to be the last character, which makes the message exactly one line.
    // For an empty message both sides would be npos and agree, but the check before this one has
    // then already failed.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    EXPECT_NE(r.err.find("usage: stepatt-report"), std::string::npos);
}

// Limits are tried just outside: --trials takes 100 to 10000000, so 99 and 10000001 are refused;
// --buy-per-part takes 1 to 20, so 0 and 21; --tolerance excludes both its ends, so 0 and 50
// themselves are refused. 18446744073709551616 is 2^64, one more than a 64-bit seed can hold.
// After "--" a word is no longer taken for an option, so "-x" there is refused as STEPS and not as
// an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Options, StepattReportBadArguments,
    ::testing::Values(
        UsageCase{"UnknownSeries",
                  {"--series", "E7", "100", "27", "2"},
                  "unknown series 'E7', not one of E3 E6 E12 E24 E48 E96 E192"},
        UsageCase{"SeriesWithoutName", {"--series"}, "--series needs a value"},
        // What a terminal would act on is shown escaped.
        UsageCase{
            "SeriesWithTerminalControls",
            {"--series", "E\x1b]0;X\x07\xc2\x9b", "100", "27", "2"},
            "unknown series 'E\\u001b]0;X\\u0007\\u009b', not one of E3 E6 E12 E24 E48 E96 E192"},
        UsageCase{"OptionOutsideUtf8", {"--\xff"}, "unknown option '--\\xff'"},
        UsageCase{"TwoSeries",
                  {"--e96", "--series", "E12", "100", "27", "2"},
                  "two different series chosen"},
        UsageCase{"LoadNotANumber",
                  {"--load", "47x", "100", "27", "2"},
                  "--load: '47x' is not a resistance: give ohms as a number, or with k or M "
                  "(470, 2.2k, 4k7, 1M)"},
        UsageCase{"LoadEmpty", {"--load", "", "100", "27", "2"}, "--load: the resistance is empty"},
        UsageCase{"LoadZero",
                  {"--load", "0", "100", "27", "2"},
                  "--load: the load must be a positive number of ohms, not '0'"},
        UsageCase{"LoadNegative",
                  {"--load", "-47k", "100", "27", "2"},
                  "--load: '-47k' is not a resistance: give ohms as a number, or with k or M "
                  "(470, 2.2k, 4k7, 1M)"},
        UsageCase{"LoadWithoutPositiveTotal",
                  {"--load", "47k", "0", "27", "2"},
                  "a load needs a positive TOTAL, not 0"},
        UsageCase{"LoadWithNegativeTotal",
                  {"--load", "47k", "-5", "27", "2"},
                  "a load needs a positive TOTAL, not -5"},
        UsageCase{"TapsNotStartingAtZero",
                  {"--taps", "1,2", "10"},
                  "--taps: the tap list must start at 0 dB, not at 1"},
        UsageCase{"TapsNotIncreasing",
                  {"--taps", "0,6,3", "10"},
                  "--taps: tap 3 (3 dB) is not above tap 2 (6 dB)"},
        UsageCase{
            "TapsNotANumber", {"--taps", "0,1,x", "10"}, "--taps: tap 3 ('x') is not a number"},
        UsageCase{"TapsEmpty", {"--taps", "", "10"}, "--taps: the tap list is empty"},
        // The designer's taps field reads as --taps does.
        UsageCase{"TapsWithAnEmptyEntry", {"--taps", "0,,2", "10"}, "--taps: tap 2 is empty"},
        UsageCase{"TapsEndingInAComma", {"--taps", "0,1,", "10"}, "--taps: tap 3 is empty"},
        UsageCase{"LoadInMilliohms",
                  {"--load", "1m", "100", "27", "2"},
                  "--load: '1m' is not a resistance: m would be milliohms; a megohm is M (1M)"},
        UsageCase{"TrialsBeyond32BitsSigned",
                  {"--tolerance", "1", "--trials", "-1", "100", "23", "2"},
                  "--trials: '-1' is not a whole number from 100 to 10000000"},
        UsageCase{"TapsWithSteps", {"--taps", "0,1", "10", "27", "2"}, "too many arguments"},
        UsageCase{"TapsWithoutTotal", {"--taps", "0,1"}, "missing arguments"},
        UsageCase{"MarkDigit",
                  {"--decimal-mark", "5", "100", "27", "2"},
                  "the decimal mark '5' would be read as part of a number"},
        UsageCase{"MarkSign",
                  {"--decimal-mark", "-", "100", "27", "2"},
                  "the decimal mark '-' would be read as part of a number"},
        UsageCase{"MarkPlus",
                  {"--decimal-mark", "+", "100", "27", "2"},
                  "the decimal mark '+' would be read as part of a number"},
        UsageCase{"MarkExponent",
                  {"--decimal-mark", "e", "100", "27", "2"},
                  "the decimal mark 'e' would be read as part of a number"},
        UsageCase{"MarkCapitalExponent",
                  {"--decimal-mark", "E", "100", "27", "2"},
                  "the decimal mark 'E' would be read as part of a number"},
        UsageCase{"MarkSpace",
                  {"--decimal-mark", " ", "100", "27", "2"},
                  "the decimal mark ' ' would be read as part of a number"},
        UsageCase{"MarkTab",
                  {"--decimal-mark", "\t", "100", "27", "2"},
                  "the decimal mark '\\u0009' would be read as part of a number"},
        UsageCase{"MarkNoBreakSpace",
                  {"--decimal-mark", "\xC2\xA0", "100", "27", "2"},
                  "the decimal mark '\xC2\xA0' would be read as part of a number"},
        UsageCase{"MarkNarrowNoBreakSpace",
                  {"--decimal-mark", "\xE2\x80\xAF", "100", "27", "2"},
                  "the decimal mark '\xE2\x80\xAF' would be read as part of a number"},
        UsageCase{"MarkIdeographicSpace",
                  {"--decimal-mark", "\xE3\x80\x80", "100", "27", "2"},
                  "the decimal mark '\xE3\x80\x80' would be read as part of a number"},
        // The message names the mark escaped, as a terminal must see it.
        UsageCase{"MarkEscape",
                  {"--decimal-mark", "\x1b", "100", "27", "2"},
                  "the decimal mark '\\u001b' is a control character"},
        UsageCase{"MarkDelete",
                  {"--decimal-mark", "\x7f", "100", "27", "2"},
                  "the decimal mark '\\u007f' is a control character"},
        UsageCase{"MarkC1ControlSequenceIntroducer",
                  {"--decimal-mark", "\xC2\x9B", "100", "27", "2"},
                  "the decimal mark '\\u009b' is a control character"},
        UsageCase{"MarkRightToLeftOverride",
                  {"--decimal-mark", "\xE2\x80\xAE", "100", "27", "2"},
                  "the decimal mark '\\u202e' is a control character"},
        UsageCase{"MarkSurrogate",
                  {"--decimal-mark", "\xED\xA0\x80", "100", "27", "2"},
                  "the decimal mark '\\xed\\xa0\\x80' is not one character"},
        UsageCase{"ContactSpreadNegative",
                  {"--kind", "relay", "--impedance", "10k", "--sections", "2", "--step-db", "3",
                   "--contact-spread", "-1"},
                  "--contact-spread: '-1' is not 0 or a positive number of ohms"},
        UsageCase{"ContactSpreadAboveItsLimit",
                  {"--kind", "relay", "--impedance", "10k", "--sections", "2", "--step-db", "3",
                   "--contact-spread", "101"},
                  "--contact-spread: '101' is not from 0 to 100 ohms"},
        UsageCase{"ContactSpreadOfALadder",
                  {"--kind", "ladder", "--impedance", "10k", "--contact-spread", "1", "23", "2"},
                  "--contact-spread has no place with --kind ladder"},
        UsageCase{"ContactSpreadBesideADesign",
                  {"--design", "volume.stepatt", "--contact-spread", "1"},
                  "--design takes every input from the file, so --contact-spread has no place "
                  "beside it"},
        UsageCase{"BillAndCsv",
                  {"--bill", "--csv", "100", "27", "2"},
                  "choose one of --points, --csv, --json, --parts, --spice, --firmware, --bill and "
                  "--check-sheet"},
        UsageCase{"CheckSheetAndCsv",
                  {"--check-sheet", "--csv", "100", "27", "2"},
                  "--check-sheet writes CSV, or JSON with --json; leave out the other output "
                  "options"},
        UsageCase{"CheckSheetAndBill",
                  {"--check-sheet", "--bill", "100", "27", "2"},
                  "--check-sheet writes CSV, or JSON with --json; leave out the other output "
                  "options"},
        UsageCase{"WillMatchWithoutBill",
                  {"--will-match", "100", "27", "2"},
                  "--will-match says what --bill buys; it needs --bill"},
        UsageCase{"BuyPerPartWithoutBill",
                  {"--buy-per-part", "3", "--csv", "100", "27", "2"},
                  "--buy-per-part says what --bill buys; it needs --bill"},
        UsageCase{"BuyPerPartZero",
                  {"--bill", "--buy-per-part", "0", "100", "27", "2"},
                  "--buy-per-part: '0' is not a whole number from 1 to 20"},
        UsageCase{"BuyPerPartTooMany",
                  {"--bill", "--buy-per-part", "21", "100", "27", "2"},
                  "--buy-per-part: '21' is not a whole number from 1 to 20"},
        UsageCase{"BuyPerPartText",
                  {"--bill", "--buy-per-part", "three", "100", "27", "2"},
                  "--buy-per-part: 'three' is not a whole number from 1 to 20"},
        UsageCase{
            "BuyPerPartMissing", {"--bill", "--buy-per-part"}, "--buy-per-part needs a value"},
        UsageCase{"BillWithMeasured",
                  {"--bill", "--measured", "parts.csv", "--tolerance", "1", "100", "27", "2"},
                  "--measured writes the report, --csv or --json"},
        UsageCase{"TwoOutputs",
                  {"--csv", "--json", "100", "27", "2"},
                  "choose one of --points, --csv, --json, --parts, --spice, --firmware, --bill and "
                  "--check-sheet"},
        UsageCase{"PointsAndCsv",
                  {"--points", "--csv", "100", "27", "2"},
                  "choose one of --points, --csv, --json, --parts, --spice, --firmware, --bill and "
                  "--check-sheet"},
        // Options come anywhere: a word that starts with '-' and is no number is one.
        UsageCase{"DashWordAfterTotal", {"100", "-x", "2"}, "unknown option '-x'"},
        UsageCase{
            "NotANumberAfterTotal", {"100", "--", "-x", "2"}, "STEPS '-x' is not a 32-bit integer"},
        UsageCase{"DashAsTotal", {"-", "27", "2"}, "unknown option '-'"},
        UsageCase{"ToleranceZero",
                  {"--tolerance", "0", "100", "23", "2"},
                  "--tolerance: '0' is not above 0 and below 50 percent"},
        UsageCase{"ToleranceNegative",
                  {"--tolerance", "-1", "100", "23", "2"},
                  "--tolerance: '-1' is not above 0 and below 50 percent"},
        UsageCase{"ToleranceFifty",
                  {"--tolerance", "50", "100", "23", "2"},
                  "--tolerance: '50' is not above 0 and below 50 percent"},
        UsageCase{"ToleranceInfinite",
                  {"--tolerance", "inf", "100", "23", "2"},
                  "--tolerance: 'inf' is not a number of percent"},
        UsageCase{"ToleranceNaN",
                  {"--tolerance", "nan", "100", "23", "2"},
                  "--tolerance: 'nan' is not a number of percent"},
        UsageCase{"ToleranceWord",
                  {"--tolerance", "one", "100", "23", "2"},
                  "--tolerance: 'one' is not a number of percent"},
        UsageCase{"TolerancePercentSign",
                  {"--tolerance", "1%", "100", "23", "2"},
                  "--tolerance: '1%' is not a number of percent"},
        UsageCase{"ToleranceComma",
                  {"--tolerance", "0,5", "100", "23", "2"},
                  "--tolerance: '0,5' is not a number of percent"},
        UsageCase{"ToleranceEmpty",
                  {"--tolerance", "", "100", "23", "2"},
                  "--tolerance: '' is not a number of percent"},
        UsageCase{"TrialsTooFew",
                  {"--tolerance", "1", "--trials", "99", "100", "23", "2"},
                  "--trials: '99' is not a whole number from 100 to 10000000"},
        UsageCase{"TrialsTooMany",
                  {"--tolerance", "1", "--trials", "10000001", "100", "23", "2"},
                  "--trials: '10000001' is not a whole number from 100 to 10000000"},
        UsageCase{"TrialsBeyondInt64",
                  {"--tolerance", "1", "--trials", "99999999999999999999", "100", "23", "2"},
                  "--trials: '99999999999999999999' is not a whole number from 100 to 10000000"},
        UsageCase{"TrialsExponent",
                  {"--tolerance", "1", "--trials", "1e4", "100", "23", "2"},
                  "--trials: '1e4' is not a whole number from 100 to 10000000"},
        UsageCase{"TrialsFraction",
                  {"--tolerance", "1", "--trials", "1000.5", "100", "23", "2"},
                  "--trials: '1000.5' is not a whole number from 100 to 10000000"},
        UsageCase{"TrialsEmpty",
                  {"--tolerance", "1", "--trials", "", "100", "23", "2"},
                  "--trials: '' is not a whole number from 100 to 10000000"},
        UsageCase{"SeedNegative",
                  {"--tolerance", "1", "--seed", "-1", "100", "23", "2"},
                  "--seed: '-1' is not a 64-bit unsigned number"},
        UsageCase{"SeedBeyond64Bits",
                  {"--tolerance", "1", "--seed", "18446744073709551616", "100", "23", "2"},
                  "--seed: '18446744073709551616' is not a 64-bit unsigned number"},
        UsageCase{"SeedWord",
                  {"--tolerance", "1", "--seed", "abc", "100", "23", "2"},
                  "--seed: 'abc' is not a 64-bit unsigned number"},
        UsageCase{"SeedFraction",
                  {"--tolerance", "1", "--seed", "1.5", "100", "23", "2"},
                  "--seed: '1.5' is not a 64-bit unsigned number"},
        UsageCase{"SeedEmpty",
                  {"--tolerance", "1", "--seed", "", "100", "23", "2"},
                  "--seed: '' is not a 64-bit unsigned number"},
        UsageCase{"TrialsWithoutTolerance",
                  {"--trials", "1000", "100", "23", "2"},
                  "--trials needs --tolerance"},
        UsageCase{
            "SeedWithoutTolerance", {"--seed", "5", "100", "23", "2"}, "--seed needs --tolerance"},
        UsageCase{"ToleranceWithPoints",
                  {"--points", "--tolerance", "1", "100", "23", "2"},
                  "--points shows no tolerance analysis; leave out --tolerance"},
        UsageCase{"ToleranceValueMissing", {"--tolerance"}, "--tolerance needs a value"},
        UsageCase{"DesignWithTotal",
                  {"--design", "a.stepatt", "100"},
                  "--design takes every input from the file; nothing follows it"},
        UsageCase{"DesignWithAllPositionals",
                  {"--design", "a.stepatt", "100", "23", "2"},
                  "--design takes every input from the file; nothing follows it"},
        UsageCase{"DesignWithTaps",
                  {"--taps", "0,1", "--design", "a.stepatt"},
                  "--design takes every input from the file, so --taps has no place beside it"},
        UsageCase{"DesignWithSeries",
                  {"--design", "a.stepatt", "--series", "E12"},
                  "--design takes every input from the file, so the series has no place beside it"},
        UsageCase{"DesignWithE96",
                  {"--e96", "--design", "a.stepatt"},
                  "--design takes every input from the file, so the series has no place beside it"},
        UsageCase{"DesignWithLoad",
                  {"--design", "a.stepatt", "--load", "47k"},
                  "--design takes every input from the file, so --load has no place beside it"},
        UsageCase{
            "DesignWithTolerance",
            {"--design", "a.stepatt", "--tolerance", "1"},
            "--design takes every input from the file, so --tolerance has no place beside it"},
        UsageCase{"DesignWithTrials",
                  {"--design", "a.stepatt", "--trials", "1000"},
                  "--design takes every input from the file, so --trials has no place beside it"},
        UsageCase{"DesignWithSeed",
                  {"--design", "a.stepatt", "--seed", "2"},
                  "--design takes every input from the file, so --seed has no place beside it"},
        UsageCase{"DesignWithoutFile", {"--design"}, "--design needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs whose report a 53-bit significand changes in some digit when nothing sets it back.
const std::vector<std::vector<std::string>> kSensitiveInputs = {
    {"4973", "139", "1.25"},         {"--e96", "4797", "432", "2.49"},
    {"3730", "721", "2.43"},         {"--e96", "1252", "445", "9.99"},
    {"--e96", "787", "832", "0.13"}, {"--csv", "1515", "89", "7.5"},
};

// An x87 long double has a 64-bit significand, but the processor's precision setting can cut
// results to 53 bits, and a library loaded into the process may change it. Each input runs with
// and without such a library, and the bytes must match, so the tool has to restore the setting
// before it calculates.
TEST(StepattReportEnvironment, ALibraryThatSets53BitsChangesNoDigit) {
    for (const std::vector<std::string>& args : kSensitiveInputs) {
        const ToolResult plain = runTool(args);
        const ToolResult preloaded = runTool(args, STEPATT_PRELOAD_DOUBLE_PRECISION);
        ASSERT_EQ(plain.exitCode, 0);
        EXPECT_EQ(preloaded.exitCode, 0) << preloaded.err;
        // The last three words are TOTAL, STEPS and the step, so size - 3 names the failing input
        // by its total whatever options come first: with "--e96 4797 432 2.49" it is word 1, 4797.
        // An entry of fewer than three words would wrap the index.
        EXPECT_EQ(preloaded.out, plain.out) << args[args.size() - 3];
    }
}

// When rounding goes toward zero, IEEE 754 turns an overflow into the largest finite number and
// not into infinity, so a check for infinity alone would miss it and a huge false resistance would
// be printed.
TEST(StepattReportEnvironment, ALibraryThatRoundsTowardZeroLeavesAnOverflowAFailure) {
    // 5 steps of -1e30 dB are a gain of 5e30 dB, a ratio no long double can hold, so the run must
    // end in the overflow message.
    const ToolResult r = runTool({"100", "5", "-1e30"}, STEPATT_PRELOAD_ROUND_TOWARD_ZERO);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Floating point overflow.\n");
    // The other half: a chain well within range must come out the same to the byte, as a rounding
    // mode left changed could alter the last digits that the CSV shows.
    const ToolResult plain = runTool({"--csv", "100", "27", "2"});
    EXPECT_EQ(runTool({"--csv", "100", "27", "2"}, STEPATT_PRELOAD_ROUND_TOWARD_ZERO).out,
              plain.out);
}

} // namespace
} // namespace stepatt
