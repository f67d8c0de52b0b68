// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's tolerance analysis and its design files: the tolerance columns and lines
// against the analysis itself, a design file against the same inputs as arguments, and the
// files it refuses.
#include "calc/chain_physics.h"
#include "calc/design/design_file.h"
#include "calc/recalculation.h"
#include "calc/text/number_text.h"
#include "calc/tolerance_analysis.h"
#include "tests/support/checks/recording_receiver.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_lines.h"
#include "tests/tools/tool_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace stepatt {
namespace {

using test::runTool;
using test::ToolResult;

// Reads one CSV cell as a double. std::stod stops at the first character it cannot use, so the end
// position is compared with the length: "0.17dB" would give 0.17 but end at 4 of 6 characters and
// fail the test. A cell with no number at all makes std::stod throw.
double field(const std::string& text) {
    std::size_t end = 0;
    const double value = std::stod(text, &end);
    EXPECT_EQ(end, text.size()) << text;
    return value;
}

// The core's chain for 100 kilo-ohms in 23 steps of 2 dB, E96, into 47 kilo-ohms, and its
// tolerance analysis on one thread.
struct LoadedChain {
    // The rounded resistors that recalculate() chose; the two vectors below are worked out from
    // these, not from the desired values.
    std::vector<long double> chainOhm;
    // Shares its index with taps: entry i of both is the same tap, and tap i is row i + 1 of the
    // CSV.
    std::vector<Level> physics;
    std::vector<TapTolerance> taps;
};

// Works the chain out through the core, without the tool, so that the tool's text can be held
// against figures it did not write itself. The settings must match the arguments of the run under
// test, seed and trials included.
LoadedChain loadedChain(const ToleranceSettings& settings) {
    RecalcInputs inputs = recalcInputs({100, 23, "2", &kE96Series});
    // The load goes into all three calculations: the rounding, the tap levels and the tolerance
    // analysis. Left out of one, the levels and their bounds would belong to different circuits.
    inputs.loadOhm = 47000.0L;
    checks::RecordingReceiver receiver;
    const RunResult result = recalculate(inputs, receiver);
    // The taps stay empty here because the analysis on the next line reads the chain from this
    // same object.
    LoadedChain chain{result.standardOhm, tapPhysics(result.standardOhm, inputs.loadOhm), {}};
    chain.taps = analyseTolerance(chain.chainOhm, inputs.loadOhm, settings).taps;
    return chain;
}

// Options without the positional arguments, which the caller adds. The same inputs stand in
// loadedDesign() and in the settings passed to loadedChain(), where the tolerance is the fraction
// 0.01 and not 1 percent; a change here has to be made in all of them.
const std::vector<std::string> kLoadedArguments = {
    "--e96", "--load", "47k", "--tolerance", "1", "--trials", "1000", "--seed", "7"};

// Appends the tail to a copy, so the shared list stays as it is for the next test. The tail may
// begin with further options, such as --csv, before TOTAL STEPS DB_TEXT.
std::vector<std::string> withLoaded(std::vector<std::string> tail) {
    std::vector<std::string> args = kLoadedArguments;
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
}

TEST(StepattReportTolerance, CsvColumnsAreTheAnalysisOfTheChain) {
    const ToolResult r = runTool(withLoaded({"--csv", "100", "23", "2"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = test::lines(r.out);
    // 23 steps have 24 taps, one more than the steps, and the header makes 25 lines.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "step,desired_ohm,standard_ohm,error_percent,target_db,tap_db,actual_db,"
                        "output_ohm,input_ohm,worst_low_db,worst_high_db,spread_p95_db,"
                        "match_p95_db");
    // 1 percent as a fraction, with the run's own trials and seed: the percentiles come from
    // random trials, so another seed or count would give other figures.
    const LoadedChain chain = loadedChain({0.01L, 1000, 7});
    ASSERT_EQ(chain.taps.size(), 24u);
    for (std::size_t i = 0; i < chain.taps.size(); ++i) {
        const std::vector<std::string> fields = test::fields(lines[i + 1]);
        ASSERT_EQ(fields.size(), 13u) << lines[i + 1];
        const TapTolerance& tap = chain.taps[i];
        // Compared for equality, with no tolerance: the tool has to write enough digits for the
        // text to read back as the very double that the analysis rounds to. Nine columns come
        // before the four of the tolerance, hence index 9.
        EXPECT_EQ(field(fields[9]), static_cast<double>(tap.worstLowDb)) << "row " << i;
        EXPECT_EQ(field(fields[10]), static_cast<double>(tap.worstHighDb)) << "row " << i;
        EXPECT_EQ(field(fields[11]), static_cast<double>(tap.spreadP95Db)) << "row " << i;
        EXPECT_EQ(field(fields[12]), static_cast<double>(tap.matchP95Db)) << "row " << i;
        // The last tap is left out, since its two bounds coincide at 0 dB and a strict comparison
        // would fail there.
        if (i + 1 < chain.taps.size()) { // the input end's tap is 0 dB whatever the resistors
            EXPECT_LT(tap.worstLowDb, tap.worstHighDb) << "row " << i;
        }
    }
}

TEST(StepattReportTolerance, JsonRowsCarryTheSameNamesAndTheSettings) {
    const ToolResult r = runTool({"--tolerance", "0.5", "--json", "100", "23", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json document = nlohmann::json::parse(r.out);
    // The document keeps the percentage as it was typed, 0.5, where the analysis itself takes a
    // fraction.
    EXPECT_EQ(document["tolerance_percent"], 0.5);
    EXPECT_EQ(document["trials"], 10000); // the defaults
    EXPECT_EQ(document["seed"], 1);
    ASSERT_EQ(document["rows"].size(), 24u);
    for (const nlohmann::json& row : document["rows"]) {
        for (const char* name :
             {"worst_low_db", "worst_high_db", "spread_p95_db", "match_p95_db"}) {
            EXPECT_TRUE(row[name].is_number()) << name;
        }
    }
    // The seed is 2^64 - 1, the largest 64-bit unsigned number. A double cannot hold it and would
    // round it to 2^64, so it is read back as an integer to show that no digit was lost on the
    // way.
    const ToolResult largest = runTool({"--tolerance", "49.9", "--trials", "100", "--seed",
                                        "18446744073709551615", "--json", "10", "3", "6"});
    ASSERT_EQ(largest.exitCode, 0) << largest.err;
    EXPECT_EQ(nlohmann::json::parse(largest.out)["seed"].get<std::uint64_t>(),
              18446744073709551615u);
}

TEST(StepattReportTolerance, TheReportGainsTwoLinesAfterItsSummary) {
    // The same run without the tolerance options. Its whole output must come back unchanged as the
    // beginning of the other one, so the analysis may add lines at the end but not alter the
    // report.
    const ToolResult plain = runTool({"--e96", "--load", "47k", "100", "23", "2"});
    const ToolResult r = runTool(withLoaded({"100", "23", "2"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const LoadedChain chain = loadedChain({0.01L, 1000, 7});
    long double below = 0;
    long double above = 0;
    long double match = 0;
    // The report's figures are the greatest distances over all taps, kept apart for each
    // direction. A tap at -20 dB with a low bound of -20.17 dB adds 0.17 to the contest for below.
    // Starting from 0 keeps both figures from going negative.
    for (std::size_t i = 0; i < chain.taps.size(); ++i) {
        below = std::max(below, chain.physics[i].actualDb - chain.taps[i].worstLowDb);
        above = std::max(above, chain.taps[i].worstHighDb - chain.physics[i].actualDb);
        match = std::max(match, chain.taps[i].matchP95Db);
    }
    EXPECT_EQ(r.out, plain.out + "Worst case: -" + FixedText(below, 2, ".") + " .. +" +
                         FixedText(above, 2, ".") +
                         " dB\nChannel match: " + FixedText(match, 2, ".") + " dB (95 %)\n");
    // Figures written out by hand, beside the calculated ones above: if the analysis changed, the
    // tool and loadedChain() would move together and still agree, but this line would not.
    EXPECT_NE(r.out.find("\nWorst case: -0.17 .. +0.17 dB\nChannel match: 0.1"), std::string::npos)
        << r.out;
    // The report's decimal mark.
    const ToolResult comma = runTool({"--decimal-mark", ",", "--tolerance", "1", "100", "23", "2"});
    EXPECT_NE(comma.out.find("\nWorst case: -0,"), std::string::npos) << comma.out;
    EXPECT_NE(comma.out.find("\nChannel match: 0,"), std::string::npos) << comma.out;
}

TEST(StepattReportTolerance, AChainTheAnalysisRefusesFailsWithItsMessage) {
    // The first five resistors underflow to 0 ohms: the chain is there, its analysis is not.
    const ToolResult r = runTool({"--tolerance", "1", "--csv", "100", "5", "1e4000"});
    EXPECT_EQ(r.exitCode, 1);
    // rfind with position 0 can match at the start alone, so comparing it with 0 asks whether the
    // text begins with this message; what follows is left open.
    EXPECT_EQ(r.err.rfind("Resistor 1 from the ground end must be a positive number of ohms", 0),
              0u)
        << r.err;
    EXPECT_EQ(r.out, ""); // nothing of a run that failed
}

// A chain of one resistor (no steps, or a list with the 0 dB tap alone) has nothing to vary:
// its one tap is the input, and the worst case and the match read 0 in every output.
TEST(StepattReportTolerance, AOneResistorChainHasItsFigures) {
    // The two ways to a single tap: zero steps, and a list holding just 0 dB.
    const std::vector<std::vector<std::string>> chains = {{"100", "0", "2"},
                                                          {"--taps", "0", "100"}};
    for (const std::vector<std::string>& chain : chains) {
        std::vector<std::string> args = {"--tolerance", "1"};
        args.insert(args.end(), chain.begin(), chain.end());
        SCOPED_TRACE(chain[1]);
        const ToolResult report = runTool(args);
        EXPECT_EQ(report.exitCode, 0) << report.err;
        EXPECT_NE(
            report.out.find("\nWorst case: -0.00 .. +0.00 dB\nChannel match: 0.00 dB (95 %)\n"),
            std::string::npos)
            << report.out;
        // The same arguments again with the output option put in front, ahead of the positional
        // ones.
        args.insert(args.begin(), "--csv");
        const ToolResult csv = runTool(args);
        EXPECT_EQ(csv.exitCode, 0) << csv.err;
        const std::vector<std::string> lines = test::lines(csv.out);
        ASSERT_EQ(lines.size(), 2u) << csv.out;
        // Four columns of ",0" are the last eight characters. The check is on the text, so "0.0"
        // or "-0" would fail although their value is zero.
        EXPECT_EQ(lines[1].substr(lines[1].size() - 8), ",0,0,0,0") << lines[1];
    }
}

struct SameAsArguments {
    const char* name;
    design::Design design;
    std::vector<std::string> args; // the same inputs; the output option goes first

    // GoogleTest finds this overload when it prints a parameter. Without it a failure would show
    // the struct as raw bytes instead of the case's name.
    friend void PrintTo(const SameAsArguments& c, std::ostream* os) { *os << c.name; }
};

// The design file's side of kLoadedArguments. EqualSteps counts taps and not steps, so the 24 here
// is the argument 23, and the load is in plain ohms where the argument says 47k.
design::Design loadedDesign() {
    design::Design design;
    design.series = "E96";
    design.loadOhm = 47000;
    design.tolerancePercent = 1;
    design.trials = 1000;
    design.seed = 7;
    design.law = design::EqualSteps{24, 2};
    return design;
}

// A list of taps in place of equal steps. The load and the tolerance keep the defaults of Design,
// so the matching arguments name neither.
design::Design tapsDesign() {
    design::Design design;
    design.totalKohm = 10;
    design.law = design::TapList{{0, 1, 2, 4, 6, 10, 20}};
    design.series = "E12";
    return design;
}

// The points show no tolerance analysis: the arguments without its options.
std::vector<std::string> withoutTolerance(const std::vector<std::string>& args) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tolerance" || args[i] == "--trials" || args[i] == "--seed") {
            // Steps over the option's value as well. From "--load 47k --tolerance 1 --trials 1000
            // --seed 7 100 23 2" this keeps "--load 47k 100 23 2"; a value left behind would be
            // read as a positional argument.
            ++i;
        } else {
            kept.push_back(args[i]);
        }
    }
    return kept;
}

class StepattReportDesign : public ::testing::TestWithParam<SameAsArguments> {};

// Writes the design as a file, then runs the tool twice for every form of output, once from
// arguments and once from the file, and compares the two texts byte for byte.
TEST_P(StepattReportDesign, WritesWhatTheSameArgumentsWrite) {
    const SameAsArguments& c = GetParam();
    const test::ScratchFolder folder("stepatt-report-test-");
    const std::string path = folder.write("same.stepatt", design::designToText(c.design)).string();
    for (const char* output : {"--csv", "--json", "--points", ""}) {
        std::vector<std::string> args = c.args;
        std::vector<std::string> design = {"--design", path};
        // The empty entry stands for the text report, which has no option. Passing it on would
        // hand the tool an empty argument.
        if (*output) {
            args.insert(args.begin(), output);
            design.insert(design.begin(), output);
        }
        // Just the arguments are stripped. The file keeps its tolerance, and the run from it must
        // still succeed and write the same points.
        if (std::string(output) == "--points") {
            args = withoutTolerance(args);
        }
        const ToolResult fromArguments = runTool(args);
        const ToolResult fromFile = runTool(design);
        // The run from arguments is the reference, so the test ends here if it failed; comparing
        // two failed runs would prove nothing.
        ASSERT_EQ(fromArguments.exitCode, 0) << fromArguments.err;
        EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
        EXPECT_EQ(fromFile.err, "");
        EXPECT_EQ(fromFile.out, fromArguments.out) << output;
    }
}

// The first case also pins the defaults: a Design nobody has touched has to mean 100 kilo-ohms in
// 23 steps of 2 dB. The lambda turns each name into part of the test's name, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Designs, StepattReportDesign,
    ::testing::Values(SameAsArguments{"TheDefault", design::Design{}, {"100", "23", "2"}},
                      SameAsArguments{"ToleranceAndLoad", loadedDesign(),
                                      withLoaded({"100", "23", "2"})},
                      SameAsArguments{"Taps",
                                      tapsDesign(),
                                      {"--series", "E12", "--taps", "0,1,2,4,6,10,20", "10"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadFile {
    const char* name;
    std::string bytes;
    // A piece of the expected message, looked for anywhere after the path.
    const char* says;

    friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
};

std::string validText() {
    return design::designToText(design::Design{});
}

// Replaces the first occurrence. If the text is not found, std::string::replace gets npos and
// throws std::out_of_range, so a change in how designs are spelled cannot leave a case quietly
// running on a valid file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

class StepattReportBadDesignFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(StepattReportBadDesignFile, ExitsOneNamingTheFileAndWhatIsWrong) {
    const test::ScratchFolder folder("stepatt-report-test-");
    const std::string path = folder.write("bad.stepatt", GetParam().bytes).string();
    for (const char* output : {"--csv", "--json", "--points", "--decimal-mark"}) {
        std::vector<std::string> args = {output, "--design", path};
        // This option takes a value, so the comma goes right behind it: "--decimal-mark , --design
        // path". It chooses no output, which makes this the text report's turn.
        if (std::string(output) == "--decimal-mark") {
            args.insert(args.begin() + 1, ",");
        }
        const ToolResult r = runTool(args);
        EXPECT_EQ(r.exitCode, 1) << output;
        EXPECT_EQ(r.out, "") << output;
        // The message opens with the file's path, not with the tool's name as for wrong arguments,
        // and the exit code is 1 where those give 2.
        EXPECT_EQ(r.err.rfind(path + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
        // The first line break is the last character, so the message is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

// Most cases make one change to a valid file, so that nothing else can cause the refusal. The last
// is 65 MiB of spaces, 68157440 bytes against the limit of 67108864 (64 MiB); the message expected
// is about size, though spaces are not valid JSON either.
INSTANTIATE_TEST_SUITE_P(
    Files, StepattReportBadDesignFile,
    ::testing::Values(
        BadFile{"Empty", "", "the file is empty"},
        BadFile{"Truncated", validText().substr(0, validText().size() / 2),
                "not valid JSON at line"},
        BadFile{"NotJson", "total_kohm = 100\n", "not valid JSON at line 1"},
        BadFile{"AnotherFormat", replaced(validText(), "stepatt-design", "kicad-schematic"),
                "format is \"kicad-schematic\""},
        BadFile{"AFutureVersion", replaced(validText(), "\"version\": 1", "\"version\": 9"),
                "written by a newer stepatt: version 9"},
        BadFile{"AMissingField", replaced(validText(), "\"series\"", "\"serie\""),
                "missing field series"},
        BadFile{"OutOfRange", replaced(validText(), "\"total_kohm\": 100", "\"total_kohm\": 0"),
                "total_kohm is 0"},
        BadFile{"TooLarge", std::string(65 * 1024 * 1024, ' '), "more than the 67108864 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// A named pipe that nobody writes into is refused at once, not waited on.
TEST(StepattReportBadDesignFile, ANamedPipeIsNotADesignFile) {
    const test::ScratchFolder folder("stepatt-report-test-");
    const std::filesystem::path pipe = folder.path() / "pipe.stepatt";
    // Mode 0600 lets the owner read it, so missing permission is not what stops the tool. Opening
    // a FIFO for reading normally blocks until a writer appears; a tool that simply opened the
    // path would hang this test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const ToolResult r = runTool({"--design", pipe.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, pipe.string() + ": a named pipe (FIFO), not a design file.\n");
}

// A cascade saved by the designer is not run as its fine stage alone.
TEST(StepattReportBadDesignFile, ACascadeIsNotTakenForItsFineStage) {
    const test::ScratchFolder folder("stepatt-report-test-");
    design::Design cascade;
    // A default coarse stage is enough: its presence makes the design a cascade, whatever its
    // values.
    cascade.coarse = design::CoarseStage{};
    const std::string path =
        folder.write("cascade.stepatt", design::designToText(cascade)).string();
    const ToolResult r = runTool({"--csv", "--design", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, path + ": a cascade, with a coarse stage; stepatt-report works a cascade out "
                            "from --coarse and its options.\n");
}

// A folder's path exists, and POSIX systems let it be opened for reading, with the failure coming
// at the read. The expected message therefore depends on the tool telling a folder from a file.
TEST(StepattReportBadDesignFile, AFolderIsNotADesignFile) {
    const test::ScratchFolder folder("stepatt-report-test-");
    const std::string path = folder.path().string();
    const ToolResult r = runTool({"--design", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, path + ": a folder, not a design file.\n");
}

} // namespace
} // namespace stepatt
