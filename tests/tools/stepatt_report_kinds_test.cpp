// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's kinds of attenuator: what each writes, and the combinations it refuses.
#include "calc/design/design_limits.h"
#include "calc/design/extended_text.h"
#include "calc/network/relay.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_lines.h"
#include "tests/tools/tool_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using test::lines;
using test::runTool;
using test::ToolResult;

struct KindCase {
    const char* name;
    std::vector<std::string> args;
    // The complete first line, compared for equality, so a column added, renamed or moved fails
    // the case.
    const char* header;
    // Rows after the header, which the test adds itself.
    std::size_t rows;
};

// The table of positions (or codes) of each kind: its header and a row per position.
class KindCsv : public ::testing::TestWithParam<KindCase> {};

// Besides the counts, it asks for an empty standard error: a run that succeeds with a warning
// there would fail.
TEST_P(KindCsv, TheHeaderAndARowPerPosition) {
    const ToolResult r = runTool(GetParam().args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> text = lines(r.out);
    ASSERT_EQ(text.size(), GetParam().rows + 1) << r.out;
    EXPECT_EQ(text[0], GetParam().header);
    EXPECT_EQ(r.err, "");
}

// The row counts follow from the arguments. 23 steps give 24 positions; 5 steps give 6, and --mute
// adds a seventh; a list gives a row per tap; 4 relay sections give 2^4 = 16 codes. The parts of 2
// ladder steps are 5: three positions with a series and a shunt resistor each, less the top's
// series one, which is a wire. Columns asked for by an option follow the kind's own columns.
const KindCase kKindCases[] = {
    {"ladder",
     {"--kind", "ladder", "--impedance", "10k", "--load", "47k", "--csv", "23", "2"},
     "position,target_db,actual_db,deviation_db,input_ohm,output_ohm,series_ohm,shunt_ohm",
     24},
    {"shunt_mute_noise",
     {"--kind", "shunt", "--impedance", "10k", "--mute", "--noise", "--csv", "5", "4"},
     "position,target_db,actual_db,deviation_db,input_ohm,output_ohm,series_ohm,shunt_ohm,"
     "noise_uv",
     7},
    {"ladder_taps_tolerance",
     {"--kind", "ladder", "--impedance", "4k7", "--capacitance", "500", "--tolerance", "1",
      "--trials", "200", "--taps", "0,3,6,12", "--csv"},
     "position,target_db,actual_db,deviation_db,input_ohm,output_ohm,series_ohm,shunt_ohm,"
     "rolloff_hz,worst_low_db,worst_high_db,spread_p95_db,match_p95_db",
     4},
    {"relay",
     {"--kind", "relay", "--impedance", "10k", "--load", "47k", "--sections", "4", "--step-db", "1",
      "--csv"},
     "code,mask,target_db,actual_db,deviation_db,step_db,monotonic,input_ohm,output_ohm",
     16},
    {"series_noise",
     {"--noise", "--capacitance", "100", "--csv", "100", "3", "2"},
     "step,desired_ohm,standard_ohm,error_percent,target_db,tap_db,actual_db,output_ohm,"
     "input_ohm,noise_uv,rolloff_hz",
     4},
    {"parts",
     {"--kind", "ladder", "--impedance", "10k", "--parts", "2", "6"},
     "part,role,position,desired_ohm,standard_ohm,error_percent",
     5},
};

// ValuesIn takes the cases from the array, so a new entry there becomes a test with no change
// here. Its name appears in the test's name and has to be unique within the array.
INSTANTIATE_TEST_SUITE_P(Kinds, KindCsv, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    // The start of the message, without the "stepatt-report: " that the test puts before it; the
    // message may go on after it.
    const char* reason;
};

// Shared by two lists of cases, instantiated below under different prefixes.
class KindRefused : public ::testing::TestWithParam<RefusedCase> {};

// Wrong arguments exit with 2, and the empty standard output shows that nothing of a result was
// written before the refusal.
TEST_P(KindRefused, ExitTwoNamingWhatIsWrong) {
    const ToolResult r = runTool(GetParam().args);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string("stepatt-report: ") + GetParam().reason, 0), 0u) << r.err;
}

// Three sorts of refusal: an option that belongs to another kind, a missing option that the kind
// needs, and a value out of range. Positional arguments depend on the kind too: the ladder takes
// STEPS DB_TEXT, so a total in front is one too many, and the relay takes none. A relay load of
// 10k on an impedance of 10k is already refused, so equal is not enough. No case creates
// x.stepatt, yet the option's message is expected, so the combination has to be refused before the
// file is looked for.
const RefusedCase kRefusedCases[] = {
    {"impedance_for_the_chain",
     {"--impedance", "10k", "100", "27", "2"},
     "--impedance has no place with --kind series"},
    {"mute_for_the_chain", {"--mute", "100", "27", "2"}, "--mute has no place with --kind series"},
    {"no_impedance", {"--kind", "ladder", "23", "2"}, "--kind ladder needs --impedance"},
    {"a_load_the_ladder_cannot_drive",
     {"--kind", "ladder", "--impedance", "10k", "--load", "4k7", "23", "2"},
     "a ladder of input impedance 10000 Ω cannot drive a load of 4700 Ω"},
    {"a_load_the_relay_cannot_drive",
     {"--kind", "relay", "--impedance", "10k", "--load", "10k", "--sections", "3", "--step-db",
      "1"},
     "a relay attenuator of input impedance 10000 Ω cannot drive"},
    {"a_total_for_the_ladder",
     {"--kind", "ladder", "--impedance", "10k", "100", "23", "2"},
     "too many arguments"},
    {"steps_for_the_relay",
     {"--kind", "relay", "--impedance", "10k", "--sections", "3", "--step-db", "1", "23", "2"},
     "too many arguments"},
    {"no_step_for_the_relay",
     {"--kind", "relay", "--impedance", "10k", "--sections", "3"},
     "--kind relay needs --step-db"},
    {"taps_for_the_relay",
     {"--kind", "relay", "--impedance", "10k", "--sections", "3", "--step-db", "1", "--taps",
      "0,1"},
     "--taps has no place with --kind relay"},
    {"pair_for_the_shunt",
     {"--kind", "shunt", "--impedance", "10k", "--rounding", "pair", "5", "4"},
     "--rounding has no place with --kind shunt"},
    {"search_for_the_ladder",
     {"--kind", "ladder", "--impedance", "10k", "--rounding", "search", "5", "4"},
     "--rounding: that rounding has no place with --kind ladder"},
    {"points_of_the_shunt",
     {"--kind", "shunt", "--impedance", "10k", "--points", "5", "4"},
     "--points are the series chain's chart"},
    {"firmware_of_the_chain",
     {"--firmware", "c", "100", "27", "2"},
     "--firmware: the Series chain has no firmware table"},
    {"spice_of_no_position",
     {"--kind", "ladder", "--impedance", "10k", "--spice", "9", "5", "4"},
     "--spice: there is no position 9"},
    {"unknown_kind", {"--kind", "pot", "100", "27", "2"}, "--kind: unknown kind 'pot'"},
    {"two_kinds",
     {"--kind", "shunt", "--impedance", "10k", "5", "2", "--kind", "ladder"},
     "--kind: two different kinds chosen, shunt and ladder"},
    {"too_many_sections",
     {"--kind", "relay", "--impedance", "10k", "--sections", "11", "--step-db", "1"},
     "--sections: '11' is not a whole number from 1 to 10"},
    {"a_step_too_fine",
     {"--kind", "relay", "--impedance", "10k", "--sections", "3", "--step-db", "0.01"},
     "--step-db: '0.01' is not from 0.05 to 20 dB"},
    {"a_negative_source", {"--source", "-5", "100", "27", "2"}, "--source: "},
    {"no_capacitance",
     {"--capacitance", "0", "100", "27", "2"},
     "--capacitance: '0' is not a positive number of picofarads"},
    {"a_firmware_form",
     {"--firmware", "asm", "100", "27", "2"},
     "--firmware: 'asm' is not c or csv"},
    {"a_two_part_threshold_too_high",
     {"--two-part-above", "11", "100", "27", "2"},
     "--two-part-above: '11' is not from 0 to 10 percent"},
    {"a_negative_two_part_threshold",
     {"--two-part-above", "-1", "100", "27", "2"},
     "--two-part-above: '-1' is not from 0 to 10 percent"},
    {"a_two_part_threshold_of_text",
     {"--two-part-above", "much", "100", "27", "2"},
     "--two-part-above: 'much' is not a number of percent"},
    {"no_two_part_threshold", {"--two-part-above"}, "--two-part-above needs a value"},
    {"two_parts_in_the_points",
     {"--two-part", "--points", "100", "27", "2"},
     "--points are the chart of single values; leave out --two-part"},
    {"two_parts_beside_a_design",
     {"--design", "x.stepatt", "--two-part"},
     "--design takes every input from the file, so --two-part has no place beside it"},
    {"kind_beside_a_design",
     {"--design", "x.stepatt", "--kind", "ladder"},
     "--design takes every input from the file, so --kind has no place beside it"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, KindRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Inputs the designer refuses, which the tool took and made figures of no number from: it
// refuses them too, naming the option and its limit, before anything is written.
const RefusedCase kBeyondLimitCases[] = {
    {"relay_step_of_1e300",
     {"--kind", "relay", "--impedance", "10k", "--sections", "4", "--step-db", "1e300"},
     "--step-db: '1e300' is not from 0.05 to 20 dB"},
    {"shunt_step_of_1e300",
     {"--kind", "shunt", "--impedance", "10k", "10", "1e300"},
     "DB_TEXT: '1e300' is not from 0.05 to 20 dB"},
    {"ladder_tap_of_1e300",
     {"--kind", "ladder", "--impedance", "10k", "--taps", "0,1e300"},
     "--taps: tap 2 (1e+300 dB) is not from 0 to 5000 dB"},
    {"series_tap_of_1e300", {"--taps", "0,1e300", "100"}, "--taps: tap 2 (1e+300 dB)"},
    {"load_of_1e_minus_30",
     {"--load", "1e-30", "--csv", "100", "23", "2"},
     "--load: '1e-30' is not from 1 to 1000000000 ohms"},
    {"load_of_1e_minus_10_as_spice",
     {"--load", "1e-10", "--spice", "5", "100", "23", "2"},
     "--load: '1e-10' is not from 1 to 1000000000 ohms"},
    {"source_of_1G",
     {"--kind", "shunt", "--impedance", "10k", "--source", "1G", "5", "2"},
     "--source: '1G' is not 0 or from 0.000001 to 1000000 ohms"},
    {"shunt_step_off_the_grid",
     {"--kind", "shunt", "--impedance", "10k", "5", "0.33"},
     "DB_TEXT: '0.33' is not a whole number of steps of 0.05 dB"},
    {"ladder_of_1000_steps",
     {"--kind", "ladder", "--impedance", "10k", "1000", "0.05"},
     "STEPS '1000' is not from 1 to 999"},
    {"ladder_of_one_tap",
     {"--kind", "ladder", "--impedance", "10k", "--taps", "0"},
     "--taps: 1 tap; the list must have from 2 to 1000 taps"},
};

// GoogleTest needs a prefix of its own for a second instantiation of the same fixture. In these
// cases a step has to be a multiple of 0.05 dB, and 0.33 / 0.05 = 6.6 is not whole. A value from
// an option of one number is quoted as typed, '1e300', while a tap from a list is named by its
// place and written anew, 1e+300.
INSTANTIATE_TEST_SUITE_P(Limits, KindRefused, ::testing::ValuesIn(kBeyondLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The deepest level, the closest taps, the least capacitance and source of every kind: at the
// limit every figure of --csv and --json is a double (the infinities the physics' own: a
// roll-off of an output of 0 ohms, an unloaded open position's input, a mute level), and just
// beyond the limit the run is refused, naming the option and the limit.
struct DeepestCase {
    const char* name;
    std::vector<std::string> at;     // the run at the limit
    // Run exactly as it stands, without the options the test adds to the other run, so it can
    // carry its own --capacitance.
    std::vector<std::string> beyond; // and just beyond it
    const char* reason;
};

class KindDeepest : public ::testing::TestWithParam<DeepestCase> {};

// Matches every cell to its column by index and lets an infinity pass just where the circuit has
// one. The assertions here end this helper but not the test that called it.
void expectOnlyPhysicalInfinities(const std::string& csv) {
    const std::vector<std::string> rows = lines(csv);
    ASSERT_FALSE(rows.empty());
    const std::vector<std::string> header = test::fields(rows.front());
    // Row 0 is the header, which supplies the column names for the messages and for the rules
    // below.
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const std::vector<std::string> fields = test::fields(rows[row]);
        for (std::size_t i = 0; i < fields.size() && i < header.size(); ++i) {
            ASSERT_NE(fields[i], "nan") << header[i] << " in " << rows[row];
            // The sign matters in two of the three: an input impedance may be inf but not -inf,
            // and a level in dB may be -inf but not inf. So -inf in actual_db passes as a mute,
            // while inf in noise_uv fails.
            if (fields[i] == "inf" || fields[i] == "-inf") {
                const bool rolloff = header[i] == "rolloff_hz";
                const bool open = header[i] == "input_ohm" && fields[i] == "inf";
                const bool mute = header[i].ends_with("_db") && fields[i] == "-inf";
                EXPECT_TRUE(rolloff || open || mute) << header[i] << " in " << rows[row];
            }
        }
    }
}

TEST_P(KindDeepest, EveryFigureADoubleAtTheLimitRefusedJustBeyond) {
    std::vector<std::string> csv = GetParam().at;
    // The least capacitance allowed, together with noise, brings the roll-off and noise columns
    // into the table, so these figures are tested at the deepest level as well. The options go in
    // front of the case's own arguments.
    csv.insert(csv.begin(), {"--capacitance", "0.001", "--noise", "--csv"});
    const ToolResult taken = runTool(csv);
    ASSERT_EQ(taken.exitCode, 0) << taken.err;
    expectOnlyPhysicalInfinities(taken.out);

    std::vector<std::string> json = GetParam().at;
    json.insert(json.begin(), {"--capacitance", "0.001", "--json"});
    const ToolResult document = runTool(json);
    ASSERT_EQ(document.exitCode, 0) << document.err;
    // JSON has no way to write an infinity or NaN as a number, so a document holding a bare inf or
    // nan would not be accepted by the parser.
    EXPECT_TRUE(nlohmann::json::accept(document.out)) << document.out;

    const ToolResult refused = runTool(GetParam().beyond);
    EXPECT_EQ(refused.exitCode, 2) << refused.out;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind(std::string("stepatt-report: ") + GetParam().reason, 0), 0u)
        << refused.err;
}

// Steps move on a grid of 0.05 dB, so the refused run is one grid step or one position further.
// Shunt: 250 x 20 = 5000 dB is taken, 251 x 20 = 5020 is not. Ladder: 999 x 5 = 4995, then 999 x
// 5.05 = 5044.95. A relay's deepest code is 2^sections - 1 steps: 255 x 19.6 = 4998 and 255 x
// 19.65 = 5010.75; 1023 x 4.85 = 4961.55 and 1023 x 4.9 = 5012.7. Taps may be 0.000001 dB apart,
// but not 0.0000009, as 0.000001 and 0.0000019 are.
INSTANTIATE_TEST_SUITE_P(
    Limits, KindDeepest,
    ::testing::Values(
        DeepestCase{"shunt_steps",
                    {"--kind", "shunt", "--impedance", "1", "250", "20"},
                    {"--kind", "shunt", "--impedance", "1", "251", "20"},
                    "DB_TEXT: '20' with STEPS 251 reaches 5020 dB; the deepest position must be "
                    "from 0 to 5000 dB"},
        DeepestCase{"ladder_steps",
                    {"--kind", "ladder", "--impedance", "1", "--mute", "999", "5"},
                    {"--kind", "ladder", "--impedance", "1", "999", "5.05"},
                    "DB_TEXT: '5.05' with STEPS 999 reaches 5044.95 dB; the deepest position "
                    "must be from 0 to 5000 dB"},
        DeepestCase{"ladder_taps",
                    {"--kind", "ladder", "--impedance", "1", "--taps", "0,0.000001,5000"},
                    {"--kind", "ladder", "--impedance", "1", "--taps", "0,0.000001,5000.01"},
                    "--taps: tap 3 (5000.01 dB) is not from 0 to 5000 dB"},
        DeepestCase{"shunt_close_taps",
                    {"--kind", "shunt", "--impedance", "1", "--taps", "0,0.000001,0.000002"},
                    {"--kind", "shunt", "--impedance", "1", "--taps", "0,0.000001,0.0000019"},
                    "--taps: tap 3 (0.0000019 dB) is within 0.000001 dB of tap 2"},
        DeepestCase{"series_taps",
                    {"--taps", "0,2500,5000", "1"},
                    {"--taps", "0,2500,5001", "1"},
                    "--taps: tap 3 (5001 dB) is not from 0 to 5000 dB"},
        DeepestCase{
            "relay_eight_sections",
            {"--kind", "relay", "--impedance", "1", "--sections", "8", "--step-db", "19.6"},
            {"--kind", "relay", "--impedance", "1", "--sections", "8", "--step-db", "19.65"},
            "--step-db: 19.65 dB with 8 sections reaches 5010.75 dB at code 255; the "
            "deepest code must be from 0 to 5000 dB"},
        DeepestCase{
            "relay_ten_sections",
            {"--kind", "relay", "--impedance", "1", "--sections", "10", "--step-db", "4.85"},
            {"--kind", "relay", "--impedance", "1", "--sections", "10", "--step-db", "4.9"},
            "--step-db: 4.9 dB with 10 sections reaches 5012.7 dB at code 1023; the "
            "deepest code must be from 0 to 5000 dB"},
        DeepestCase{"least_source",
                    {"--kind", "ladder", "--impedance", "1", "--source", "0.000001", "250", "20"},
                    {"--kind", "ladder", "--impedance", "1", "--source", "0.00000099", "250", "20"},
                    "--source: '0.00000099' is not 0 or from 0.000001 to 1000000 ohms"},
        DeepestCase{"least_capacitance",
                    {"--kind", "relay", "--impedance", "1", "--sections", "3", "--step-db", "1"},
                    {"--capacitance", "0.00099", "100", "3", "2"},
                    "--capacitance: '0.00099' is not from 0.001 to 1000000 picofarads"}),
    [](const auto& info) { return std::string(info.param.name); });

// The series chain's TOTAL STEPS DB_TEXT keep the window's rules, which reach beyond the double:
// the outputs that write doubles fail then, naming the figure, with nothing on the standard
// output; the text report, whose figures are the window's, is written.
TEST(KindDeepest, TheWindowRuleChainBeyondTheDoubleFailsTheOutputsOfDoubles) {
    // 999 steps of 20 dB reach 19980 dB, a ratio of 10^-999, which leaves the resistor at the
    // ground end 100000 x 10^-999 = 1e-994 ohms. The smallest positive double is near 4.9e-324, so
    // a conversion would turn it into 0.
    const std::vector<std::string> deep = {"--capacitance", "100", "--noise", "100", "999", "20"};
    for (const char* option : {"--csv", "--json", "--parts", "--bill", "--check-sheet"}) {
        std::vector<std::string> args = deep;
        args.insert(args.begin(), option);
        const ToolResult r = runTool(args);
        EXPECT_EQ(r.exitCode, 1) << option;
        EXPECT_EQ(r.out, "") << option;
        // The message starts with the output option and the exit code is 1, not 2: the arguments
        // themselves were accepted, and it is this output that cannot hold the result.
        EXPECT_EQ(r.err.rfind(std::string(option) +
                                  ": R1's desired value is 1.0000000000000000789e-994 "
                                  "ohms, beyond the double's range",
                              0),
                  0u)
            << r.err;
    }
    const ToolResult report = runTool(deep);
    EXPECT_EQ(report.exitCode, 0) << report.err;
    EXPECT_EQ(lines(report.out).size(), 1003u);
    // Within the double's range the same chain is written, the top position's roll-off from an
    // ideal source infinite.
    const ToolResult shallow = runTool({"--capacitance", "100", "--csv", "100", "15", "20"});
    // 15 steps of 20 dB reach 300 dB, which puts the smallest resistor near 100000 x 10^-15 =
    // 1e-10 ohms, far inside the double's range.
    ASSERT_EQ(shallow.exitCode, 0) << shallow.err;
    expectOnlyPhysicalInfinities(shallow.out);
}

// Each option of a number against the designer's own table of limits: taken at its ends
// (without a figure that is no number), refused just beyond them with the range in words.
struct LimitCase {
    const char* name;
    // Must leave out the option under test, since runWith() adds it at the end with its value.
    std::vector<std::string> args; // the run, the option's value appended
    const char* option;
    // Taken from the program's own tables and not typed in again, so the test follows a limit that
    // is changed there.
    design::NumberRange range;
    const char* unit;
    const char* words = nullptr; // the range in words, where rangeText's are not all

    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class KindLimit : public ::testing::TestWithParam<LimitCase> {};

// The value goes through shortestText(), and the test builds the quoted part of the message with
// the same function; the two spellings have to agree. The option lands behind any positional
// arguments, so the tool has to accept it there.
ToolResult runWith(const LimitCase& c, long double value) {
    std::vector<std::string> args = c.args;
    args.push_back(c.option);
    args.push_back(design::shortestText(value));
    return runTool(args);
}

TEST_P(KindLimit, TakenAtItsEndsRefusedBeyond) {
    const LimitCase& c = GetParam();
    const design::NumberRange& range = c.range;
    // Both ends go through the same steps: a value that has to be taken, then one that has to be
    // refused.
    for (const long double end : {range.lowest, range.highest}) {
        // An end that belongs to the range is tried itself. An exclusive end is not a legal value,
        // so the test moves 1 inward: for an exclusive range from 0 to 100 it would try 1 and 99.
        // That needs an exclusive range more than 1 wide.
        const long double inside =
            range.exclusive ? (end == range.lowest ? end + 1 : end - 1) : end;
        const ToolResult taken = runWith(c, inside);
        EXPECT_EQ(taken.exitCode, 0) << design::shortestText(inside) << ": " << taken.err;
        // Searches the whole output, whatever its form, for the usual spellings of a value that is
        // no number.
        for (const char* noNumber : {"nan", "NAN", "NaN"}) {
            EXPECT_EQ(taken.out.find(noNumber), std::string::npos) << taken.out;
        }
        // An exclusive end is itself the first refused value. Otherwise the lowest is halved, 0.05
        // to 0.025, or becomes -1 if it is 0, and the highest is doubled, 20 to 40. This relies on
        // a lowest end that is not negative and a highest above 0; half of a negative lowest would
        // lie inside the range.
        const long double beyond = range.exclusive       ? end
                                   : end == range.lowest ? end - (end == 0 ? 1 : end / 2)
                                                         : end * 2;
        const std::string text = design::shortestText(beyond);
        const ToolResult refused = runWith(c, beyond);
        EXPECT_EQ(refused.exitCode, 2) << text;
        EXPECT_EQ(refused.out, "");
        if (beyond > 0) { // a negative value has its own message
            // For a load of 0.5 this builds "stepatt-report: --load: '0.5' is not from 1 to
            // 1000000000 ohms". Zero skips the check along with the negative values, as an option
            // may word it differently: --capacitance 0 is "not a positive number of picofarads".
            EXPECT_EQ(refused.err.rfind(
                          "stepatt-report: " + std::string(c.option) + ": '" + text + "' is not " +
                              (c.words ? c.words : design::rangeText(range)) + " " + c.unit,
                          0),
                      0u)
                << refused.err;
        }
    }
}

// Another name for the designer's table, not a copy of it.
const design::DesignLimits& kLimits = design::kDesignLimits;

// Each run is complete except for the option under test: the relay of step_db has no --step-db,
// the ladder of impedance no --impedance. The source needs its own words because 0 is legal while
// the values between 0 and 0.000001 are not: half the least source falls into that gap and is
// refused, with a message that names 0 as well as the range.
INSTANTIATE_TEST_SUITE_P(
    Limits, KindLimit,
    ::testing::Values(
        LimitCase{"load", {"--csv", "100", "23", "2"}, "--load", kLimits.loadOhm, "ohms"},
        LimitCase{"impedance",
                  {"--kind", "ladder", "--csv", "5", "2"},
                  "--impedance",
                  design::numberRange(network::kImpedanceParameter),
                  "ohms"},
        // A source above 0, from the least; 0 (ideal) is the default.
        LimitCase{"source",
                  {"--kind", "shunt", "--impedance", "10k", "5", "2"},
                  "--source",
                  design::kRealSourceOhm,
                  "ohms",
                  "0 or from 0.000001 to 1000000"},
        LimitCase{"capacitance",
                  {"--csv", "100", "23", "2"},
                  "--capacitance",
                  kLimits.capacitancePf,
                  "picofarads"},
        LimitCase{"contact",
                  {"--kind", "relay", "--impedance", "10k", "--sections", "3", "--step-db", "1"},
                  "--contact",
                  design::numberRange(network::kRelayContactParameter),
                  "ohms"},
        LimitCase{"step_db",
                  {"--kind", "relay", "--impedance", "10k", "--sections", "3"},
                  "--step-db",
                  design::numberRange(network::kRelayStepParameter),
                  "dB"}),
    [](const auto& info) { return std::string(info.param.name); });

// The relay's parts belong to sections, not to its codes: its messages name sections, with a
// tolerance too.
TEST(KindRelay, PartsThatCannotBeBoughtAreNamedBySection) {
    // The second round adds a tolerance, which brings more text into the report; the message must
    // keep its wording and stay the last line.
    for (const bool tolerance : {false, true}) {
        std::vector<std::string> args = {"--kind",     "relay", "--impedance", "10k",
                                         "--sections", "7",     "--step-db",   "20"};
        if (tolerance) {
            args.insert(args.end(), {"--tolerance", "1", "--trials", "100"});
        }
        const ToolResult r = runTool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string last = lines(r.out).back();
        // Each section has twice the decibels of the one before, so with steps of 20 dB section 3
        // has 80 dB and section 4 has 160. The small resistor is about 10000 / 10^(dB / 20): 1 ohm
        // for section 3, which is just enough, and 0.0001 ohms for section 4, the first to be
        // named.
        EXPECT_EQ(last.rfind("Sections 4 (0.0001 Ω, below 1 Ω), 5 (", 0), 0u) << last;
        EXPECT_NE(last.find("the impedance is too small for these steps"), std::string::npos);
        // Looked for in the whole report and not just in the message, so neither word may turn up
        // in any of its tables.
        EXPECT_EQ(r.out.find("Position"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Resistor"), std::string::npos) << r.out;
    }
}

// The report's tables at the largest figures the limits allow (10 MΩ into 1 GΩ behind 1 MΩ, a
// relay section of 2483.2 dB): every figure stays apart from the next, so that each row has as
// many words as the table has columns.
struct WideTableCase {
    const char* name;
    std::vector<std::string> args;
    // Matched at the start of a line, so the column titles after the first word are free to
    // change.
    const char* header;     // the line that opens the table
    std::size_t rows;       // that follow it
    std::size_t minColumns; // of each row; a relay's code 0 has no step
    std::size_t columns;
};

class KindWideTable : public ::testing::TestWithParam<WideTableCase> {};

// Finds the table by its first word, then counts the words of every row, which shows whether
// neighbouring figures are still separated by a space.
TEST_P(KindWideTable, EveryFigureStaysApart) {
    const WideTableCase& c = GetParam();
    const ToolResult r = runTool(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> text = lines(r.out);
    std::size_t at = 0;
    // Stops at the first line that starts with the header. If there is none, the index ends at the
    // number of lines and the assertion below fails; the same assertion keeps the loop over the
    // rows inside the text.
    while (at < text.size() && text[at].rfind(c.header, 0) != 0) {
        ++at;
    }
    ASSERT_LT(at + c.rows, text.size()) << r.out;
    for (std::size_t row = at + 1; row <= at + c.rows; ++row) {
        std::istringstream words(text[row]);
        std::size_t count = 0;
        // Counting ends at the word "not", so a remark that begins with it behind the figures does
        // not pass for more columns.
        for (std::string word; words >> word && word != "not";) {
            ++count;
        }
        // Two figures that touch are read as one word. Where both bounds are 8, such a row counts
        // 7 and fails here, and a figure split by a space counts 9 and fails on the next line.
        EXPECT_GE(count, c.minColumns) << text[row];
        EXPECT_LE(count, c.columns) << text[row];
    }
}

// The row counts: 5 steps give 6 positions, or 7 with --mute; the relay's first table has a row
// for each of its 10 sections, and its second one a row for each of the 2^3 = 8 codes. The widest
// section figure is the tenth's, 4.85 x 2^9 = 2483.2 dB.
INSTANTIATE_TEST_SUITE_P(
    Limits, KindWideTable,
    ::testing::Values(WideTableCase{"shunt",
                                    {"--kind", "shunt", "--impedance", "10M", "--load", "1G",
                                     "--source", "1M", "5", "2"},
                                    "Position",
                                    6,
                                    8,
                                    8},
                      WideTableCase{"ladder",
                                    {"--kind", "ladder", "--impedance", "10M", "--load", "1G",
                                     "--source", "1M", "--mute", "5", "20"},
                                    "Position",
                                    7,
                                    8,
                                    8},
                      WideTableCase{"relay_sections",
                                    {"--kind", "relay", "--impedance", "10M", "--load", "1G",
                                     "--sections", "10", "--step-db", "4.85"},
                                    "Section",
                                    10,
                                    8,
                                    8},
                      WideTableCase{"relay_codes",
                                    {"--kind", "relay", "--impedance", "10M", "--load", "1G",
                                     "--source", "1M", "--sections", "3", "--step-db", "1"},
                                    "Code",
                                    8,
                                    7,
                                    8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KindJson, TheLadderHoldsItsInputsPositionsPartsAndSummary) {
    const ToolResult r = runTool({"--kind", "ladder", "--impedance", "10k", "--load", "47k",
                                  "--source", "600", "--rounding", "pair", "--json", "11", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json document = nlohmann::json::parse(r.out);
    EXPECT_EQ(document["kind"], "ladder");
    EXPECT_EQ(document["rounding"], "pair");
    EXPECT_EQ(document["source_ohm"], 600.0);
    // 11 steps give 12 positions. The array starts at 0 while positions are numbered from 1, so
    // the last entry, index 11, is position 12, the top.
    ASSERT_EQ(document["positions"].size(), 12u);
    EXPECT_EQ(document["positions"][0]["position"], 1);
    EXPECT_EQ(document["positions"][11]["series_ohm"], 0.0); // the top's wire
    // Twelve positions with two resistors each would be 24 parts; the top's series resistor is 0
    // ohms, a wire, and is not listed.
    EXPECT_EQ(document["parts"].size(), 23u);
    // The loss is written as a positive number of dB. It is above 0 here because the 600 ohm
    // source forms a divider with the ladder's input.
    EXPECT_GT(document["summary"]["insertion_loss_db"].get<double>(), 0.0);
    EXPECT_EQ(document["summary"]["notes"].size(), 2u);
}

// A source in front of the series chain: its insertion loss after the window's summary, and in
// the JSON, from the top tap's input impedance (the chain in parallel with the load).
TEST(KindSource, TheSeriesChainsInsertionLoss) {
    // The chain of about 100 kilo-ohms in parallel with the 47 kilo-ohm load is close to 32
    // kilo-ohms. Behind 600 ohms that gives 20 x log10(32600 / 32000), about 0.16 dB.
    const ToolResult report = runTool({"--source", "600", "--load", "47k", "100", "3", "2"});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    EXPECT_EQ(lines(report.out).back(), "Insertion loss: 0.162 dB");
    const ToolResult json =
        runTool({"--source", "600", "--load", "47k", "--json", "100", "3", "2"});
    const nlohmann::json document = nlohmann::json::parse(json.out);
    // The total of the rounded resistors, not the 100 kilo-ohms asked for; the nominal value would
    // miss the narrow tolerance below.
    const double total = document["fact_total_ohm"].get<double>();
    const double input = total * 47000 / (total + 47000);
    // The formula is worked out here in doubles, so the last digits may differ from the tool's;
    // 1e-12 allows for that and for little else. The minus sign turns the level into a loss.
    EXPECT_NEAR(document["insertion_loss_db"].get<double>(),
                -20 * std::log10(input / (input + 600)), 1e-12);
    EXPECT_EQ(document["source_ohm"], 600.0);
    // Without a source the key is absent, not 0, so a reader of the document has to ask whether it
    // is there.
    EXPECT_FALSE(nlohmann::json::parse(runTool({"--json", "100", "3", "2"}).out)
                     .contains("insertion_loss_db"));
}

// Builds a small C program around the generated header and runs it, so the table is judged by a
// real compiler and by its contents, not by its text.
TEST(KindFirmware, TheRelaysHeaderCompilesAndHoldsEveryCode) {
    const ToolResult r = runTool({"--kind", "relay", "--impedance", "10k", "--sections", "9",
                                  "--step-db", "0.25", "--firmware", "c"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const test::ScratchFolder folder("stepatt_firmware_");
    const std::filesystem::path& dir = folder.path();
    folder.write("masks.h", r.out);
    // The program returns 1 as soon as a mask differs from its code, so for this relay bit n of
    // the mask is bit n of the code. The printed sum shows that the loop went through the whole
    // table, and the second number is the header's count of sections.
    folder.write("check.c",
                 "#include \"masks.h\"\n#include <stdio.h>\n"
                 "int main(void) { unsigned sum = 0; for (int c = 0; c < STEPATT_RELAY_CODES; ++c) "
                 "{ if (stepatt_relay_masks[c] != c) return 1; sum += stepatt_relay_masks[c]; }\n"
                 "printf(\"%u %d\\n\", sum, STEPATT_RELAY_SECTIONS); return 0; }\n");
    // With -Wall -Werror a mere warning about the generated header fails the test, and -std=c99
    // asks for C99. The machine running the test needs a compiler called cc.
    const std::string compile = "cc -std=c99 -Wall -Werror -o " + (dir / "check").string() + " " +
                                (dir / "check.c").string();
    ASSERT_EQ(std::system(compile.c_str()), 0);
    FILE* run = ::popen((dir / "check").string().c_str(), "r");
    ASSERT_NE(run, nullptr);
    char output[64] = {};
    // Read before pclose(), which closes the stream and waits for the program. On a wrong mask the
    // program ends without printing, so fgets returns null and the test stops here.
    ASSERT_NE(std::fgets(output, sizeof output, run), nullptr);
    EXPECT_EQ(::pclose(run), 0);
    // 9 sections have 2^9 = 512 codes, and 511 x 512 / 2 = 130816. The line break is part of the
    // text because fgets keeps it.
    EXPECT_STREQ(output, "130816 9\n"); // 0 + 1 + ... + 511
    EXPECT_NE(r.out.find("energise the relays whose sections go in"), std::string::npos);

    const ToolResult csv = runTool({"--kind", "relay", "--impedance", "10k", "--sections", "3",
                                    "--step-db", "1", "--firmware", "csv"});
    EXPECT_EQ(lines(csv.out).size(), 9u);
    EXPECT_EQ(lines(csv.out)[6], "5,101,0x5");
}

} // namespace
} // namespace stepatt
