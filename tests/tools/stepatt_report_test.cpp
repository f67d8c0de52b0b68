// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/recalculation.h"
#include "tests/support/checks/recording_receiver.h"
#include "tests/tools/tool_run.h"

#include <charconv>
#include <gtest/gtest.h>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using test::runTool;
using test::ToolResult;

// Each line gets its newline, the last one too, so the text can be compared byte for byte with the
// tool's standard output. No lines give an empty text.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// What the core itself delivers for the same inputs, as the tool should print it.
checks::RecordingReceiver coreRun(WindowInputs inputs, std::string_view mark = ".") {
    // The inputs come by value, so setting the mark here leaves the test case's own copy as it
    // was. The mark argument replaces whatever decimalMark the inputs carried, so a case has to
    // name its mark separately from its inputs.
    inputs.decimalMark = mark;
    checks::RecordingReceiver receiver;
    recalculate(recalcInputs(inputs), receiver);
    return receiver;
}

// The shortest text that reads back as the number.
std::string shortest(double number) {
    // Without a precision, to_chars writes the fewest digits that read back as the same double:
    // 200.0 becomes "200". That takes at most 24 characters, so 32 are enough and the error code
    // needs no check. It writes no terminating zero, hence the string built from the start and end
    // pointers.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, number).ptr);
}

// One row per point: the series as its integer value, then x and y. The points keep the order in
// which the receiver recorded them, which makes the comparison in PointsAreCsvInTheOrderAppended
// one of order as well as of values.
std::string pointsCsv(const std::vector<checks::ChartPoint>& points) {
    std::string text;
    for (const checks::ChartPoint& p : points) {
        text += std::to_string(static_cast<int>(p.series)) + ',' + shortest(p.x) + ',' +
                shortest(p.y) + '\n';
    }
    return text;
}

// The literal texts matter beside the comparison with coreRun: a change in the core would alter
// both sides of that comparison alike and pass it, but not these figures.
TEST(StepattReport, PrintsTheWorkedExample) {
    const ToolResult r = runTool({"100", "27", "2"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // rfind with position 0 can match at the very start only, so this is a test for a prefix. The
    // line follows from the arguments: 27 steps of 2 dB are 54 dB, 100000 × 10^(-54/20) is 199.53,
    // and 200 lies 0.24 % above that.
    EXPECT_EQ(r.out.rfind("    199.53;  E24:     200.00,   0.24%;   -54.0dB\n", 0), 0u);
    EXPECT_NE(r.out.find("\n\nMax Error:   4.49%\nFact Total:   99591.00\n"), std::string::npos);
    EXPECT_EQ(r.out, joinLines(coreRun({100, 27, "2", &kE24Series}).lines));
}

// One run written twice, as the tool's words and as the core's inputs; the two must be kept in
// step by hand. The mark has to repeat what --decimal-mark says, or "." without that option. Where
// a row leaves out the series, the default of WindowInputs has to agree with the tool's own
// default.
struct ReportArgs {
    const char* name;
    std::vector<std::string> args;
    WindowInputs inputs;
    const char* mark;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const ReportArgs& c, std::ostream* os) { *os << c.name; }
};

class StepattReportMatchesCore : public ::testing::TestWithParam<ReportArgs> {};

// Standard error must be empty as well, so a warning printed beside a correct report fails the
// case.
TEST_P(StepattReportMatchesCore, Lines) {
    const ReportArgs& c = GetParam();
    const ToolResult r = runTool(c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, joinLines(coreRun(c.inputs, c.mark).lines));
}

// The name generator makes the names part of the test names, so they must be unique and hold only
// letters, digits and underscores. With -3 steps even the dB text "x" ends with 0, while 27 steps
// with "x" fail in the cases of StepattReportFailure. Blanks around the dB text are accepted,
// unlike blanks in an integer operand, which StepattReportUsage expects to be refused.
INSTANTIATE_TEST_SUITE_P(
    Options, StepattReportMatchesCore,
    ::testing::Values(
        ReportArgs{"E96", {"--e96", "100", "27", "2"}, {100, 27, "2", &kE96Series}, "."},
        ReportArgs{"CommaMark",
                   {"--decimal-mark", ",", "100", "27", "1,5"},
                   {100, 27, "1,5", &kE24Series},
                   ","},
        ReportArgs{"AllOptions",
                   {"--decimal-mark", ",", "--e96", "--", "-5", "5", "-2"},
                   {-5, 5, "-2", &kE96Series},
                   ","},
        ReportArgs{"SpacesInTheText", {"100", "5", " 2.5 "}, {100, 5, " 2.5 ", &kE24Series}, "."},
        ReportArgs{"NegativeStepsAfterTotal", {"100", "-3", "x"}, {100, -3, "x", &kE24Series}, "."},
        ReportArgs{"ZeroTotal", {"0", "5", "2"}, {0, 5, "2", &kE24Series}, "."},
        ReportArgs{"NegativeTotalNeedsNoDoubleDash", {"-5", "5", "2"}, {-5, 5, "2"}, "."},
        ReportArgs{"NegativeStepsNeedNoDoubleDash", {"100", "-3", "-2"}, {100, -3, "-2"}, "."}),
    [](const auto& info) { return std::string(info.param.name); });

// The ZeroTotal row above ties this output to the core; here its literal text is fixed: no step
// lines, the blank line that comes before the summary, and both figures at zero.
TEST(StepattReport, ZeroTotalPrintsOnlyTheSummary) {
    const ToolResult r = runTool({"0", "5", "2"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\nMax Error:   0.00%\nFact Total:       0.00\n");
}

TEST(StepattReport, PointsAreCsvInTheOrderAppended) {
    const ToolResult r = runTool({"--points", "100", "27", "2"});
    EXPECT_EQ(r.exitCode, 0);
    // These are the worked example's first line unrounded: 199.526… desired, 200 chosen and 0.237…
    // percent error, as series 0, 1 and 2 at x = 0. The prefix stops inside the third number,
    // whose last digits are left to the comparison with the core below.
    EXPECT_EQ(r.out.rfind("0,0,199.52623149688796\n1,0,200\n2,0,0.23744672545445", 0), 0u);
    EXPECT_EQ(r.out, pointsCsv(coreRun({100, 27, "2", &kE24Series}).points));
}

// The message is given without its newline, which the test adds. It is compared whole, so any
// extra line on standard error fails the case.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class StepattReportFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StepattReportFailure, ExitsOneWithTheMessage) {
    const ToolResult r = runTool(GetParam().args);
    EXPECT_EQ(r.exitCode, 1);
    // A run that fails must leave standard output empty, so that no part of a report is taken for
    // a complete one. The overflow cases check this for the plain report and for --points.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(GetParam().message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StepattReportFailure,
    ::testing::Values(
        FailureCase{"Unparsable", {"100", "27", "x"}, "'x' is not a valid floating point value."},
        FailureCase{"Empty", {"100", "27", ""}, "'' is not a valid floating point value."},
        FailureCase{"TerminalControls",
                    {"100", "27", "\x1b[2J\x7f"},
                    "'\\u001b[2J\\u007f' is not a valid floating point value."},
        FailureCase{
            "LoneMinus", {"--", "100", "27", "-"}, "'-' is not a valid floating point value."},
        FailureCase{"PointWithCommaMark",
                    {"--decimal-mark", ",", "100", "27", "1.5"},
                    "'1.5' is not a valid floating point value."},
        FailureCase{"Overflow", {"100", "5", "-1e30"}, "Floating point overflow."},
        FailureCase{
            "PointsOverflow", {"--points", "100", "5", "-1e30"}, "Floating point overflow."},
        FailureCase{"MissingDesignFile",
                    {"--design", "/nonexistent/volume.stepatt"},
                    "/nonexistent/volume.stepatt: No such file or directory."},
        FailureCase{"MissingDesignFileAsCsv",
                    {"--csv", "--design", "/nonexistent/volume.stepatt"},
                    "/nonexistent/volume.stepatt: No such file or directory."}),
    [](const auto& info) { return std::string(info.param.name); });

// Output to a full disk (/dev/full fails every write with ENOSPC), whatever its form and size:
// the tool ends with 1 and says why in the system's words.
class StepattReportFullDisk : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(StepattReportFullDisk, ExitsOneSayingWhy) {
    const ToolResult r = runTool(GetParam(), {}, "/dev/full");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "stepatt-report: cannot write the report: No space left on device\n");
}

// A buffered stream can hold a short report until it is flushed, so the write error may appear
// only at the end. The 999 steps in JSON make a far longer output, which can fail while it is
// still being written. Both must end with the same message.
INSTANTIATE_TEST_SUITE_P(Outputs, StepattReportFullDisk,
                         ::testing::Values(std::vector<std::string>{"100", "27", "2"},
                                           std::vector<std::string>{"--points", "100", "27", "2"},
                                           std::vector<std::string>{"--csv", "100", "27", "2"},
                                           std::vector<std::string>{"--json", "100", "999", "0.1"},
                                           std::vector<std::string>{"--help"}));

class StepattReportUsage : public ::testing::TestWithParam<std::vector<std::string>> {};

// Exit code 2 stands for arguments that make no valid call; 1, in the failure tests above, is for
// a valid call whose run fails.
TEST_P(StepattReportUsage, ExitsTwoWithOneLineOnStandardError) {
    const ToolResult r = runTool(GetParam());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // Needed before the next check: for an empty text size() - 1 wraps round to npos, which is
    // also what find returns, and the two would compare equal. For other texts that check says the
    // first newline is the last character, hence exactly one line.
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    EXPECT_NE(r.err.find("usage: stepatt-report"), std::string::npos);
}

// 2147483648 and -2147483649 lie one outside the 32-bit range whose limits
// IntegerLimitsAreAccepted takes. "\xC3" opens a two-byte UTF-8 character and lacks the second
// byte, so it is no whole character to use as a mark. The row with --e96 before the 3 has four
// operands once the option is taken out.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StepattReportUsage,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"100", "27"},
                      std::vector<std::string>{"100", "27", "2", "3"},
                      std::vector<std::string>{"abc", "27", "2"},
                      std::vector<std::string>{"2147483648", "27", "2"},
                      std::vector<std::string>{"100", "-2147483649", "2"},
                      std::vector<std::string>{"100", "1.5", "2"},
                      std::vector<std::string>{"100", " 27", "2"},
                      std::vector<std::string>{"", "27", "2"},
                      std::vector<std::string>{"--bogus", "100", "27", "2"},
                      std::vector<std::string>{"--decimal-mark"},
                      std::vector<std::string>{"--decimal-mark", "ab", "100", "27", "2"},
                      std::vector<std::string>{"--decimal-mark", "", "100", "27", "2"},
                      std::vector<std::string>{"--decimal-mark", "\xC3", "100", "27", "2"},
                      std::vector<std::string>{"100", "27", "2", "--e96", "3"},
                      std::vector<std::string>{"100", "27", "2", "--series"}));

// Options anywhere before "--", as getopt_long reads them: the same run as with the options
// first. A word that reads as a negative number stays an operand, and so does every word after
// "--".
struct PermutedCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> optionsFirst;

    friend void PrintTo(const PermutedCase& c, std::ostream* os) { *os << c.name; }
};

class StepattReportOptionsAnywhere : public ::testing::TestWithParam<PermutedCase> {};

TEST_P(StepattReportOptionsAnywhere, RunAsWithTheOptionsFirst) {
    const ToolResult r = runTool(GetParam().args);
    const ToolResult expected = runTool(GetParam().optionsFirst);
    EXPECT_EQ(r.exitCode, expected.exitCode);
    EXPECT_EQ(r.err, expected.err);
    EXPECT_EQ(r.out, expected.out);
    // Two runs that both printed nothing would agree without proving anything. Either stream may
    // hold the text, since some rows compare error messages.
    EXPECT_FALSE(expected.out.empty() && expected.err.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StepattReportOptionsAnywhere,
    ::testing::Values(
        PermutedCase{"CsvLast", {"24", "2", "1", "--csv"}, {"--csv", "24", "2", "1"}},
        PermutedCase{"Interleaved",
                     {"100", "--e96", "23", "--load", "47k", "2", "--json"},
                     {"--e96", "--load", "47k", "--json", "100", "23", "2"}},
        PermutedCase{
            "NegativeTotalThenOption", {"-5", "5", "2", "--csv"}, {"--csv", "-5", "5", "2"}},
        PermutedCase{"NegativeDbThenOption",
                     {"100", "5", "-0.5", "--points"},
                     {"--points", "100", "5", "-0.5"}},
        PermutedCase{"OptionAfterTheDoubleDashIsAnOperand",
                     {"100", "27", "--", "--csv"},
                     {"--", "100", "27", "--csv"}},
        PermutedCase{"KindAfterItsLaw",
                     {"23", "2", "--kind", "shunt", "--impedance", "10k", "--csv"},
                     {"--kind", "shunt", "--impedance", "10k", "--csv", "23", "2"}},
        PermutedCase{"TapsAfterTotal", {"10", "--taps", "0,1,2"}, {"--taps", "0,1,2", "10"}},
        PermutedCase{"HelpAfterOperands", {"100", "27", "2", "--help"}, {"--help"}},
        PermutedCase{"UnknownOptionAfterOperands",
                     {"100", "27", "2", "--bogus"},
                     {"--bogus", "100", "27", "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The exit code is 1 and not 2: after "--" the word counts as the third operand, so the call is
// complete and fails only when the text is read as a number.
TEST(StepattReport, AnOptionAfterTheDoubleDashIsTakenAsDbText) {
    const ToolResult r = runTool({"100", "27", "--", "--csv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "'--csv' is not a valid floating point value.\n");
}

// An option's value is the next argument whatever it is, "--" too (a file named "--"); the
// options go on after it.
TEST(StepattReport, TwoDashesAsAnOptionsValueDoNotEndTheOptions) {
    // Had "--" ended the options, -h would be an operand and no usage text would appear on
    // standard output.
    const ToolResult r = runTool({"--design", "--", "-h"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("usage: stepatt-report", 0), 0u);
}

// A total of 2147483647 kilohms is 2147483647000 ohms, far beyond 32 bits, so the conversion must
// be done in a wider type. 2.2e12 is 2.45 % above it, or 0.2 dB. Zero steps still print a line,
// while -1 steps print the summary alone.
TEST(StepattReport, IntegerLimitsAreAccepted) {
    const ToolResult r = runTool({"--", "-2147483648", "-1", "2"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\nMax Error:   0.00%\nFact Total:       0.00\n");
    const ToolResult big = runTool({"+2147483647", "0", "2"});
    EXPECT_EQ(big.exitCode, 0);
    EXPECT_EQ(big.out.rfind("2147483647000.00;  E24: 2200000000000.00,   2.45%;     0.2dB\n", 0),
              0u);
}

} // namespace
} // namespace stepatt
