// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's --measured: the sheet as text, CSV and JSON agreeing with each other and with
// the design's own Monte Carlo, a design file's batch, four channels, a comma as the mark, and
// the lists and arguments it refuses, with nothing written but the message.
#include "calc/design/design_analysis.h"
#include "calc/design/design_file.h"
#include "calc/matching/matching.h"
#include "calc/matching/matching_file.h"
#include "calc/text/number_text.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_lines.h"
#include "tests/tools/tool_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace stepatt {
namespace {

using test::runTool;
using test::ToolResult;

// A folder of the test's own for the lists it writes.
class MeasuredFiles : public ::testing::Test {
protected:
    // Puts a list or a design file in the test's scratch folder and gives back its path as a
    // string, ready to stand as an argument of the tool.
    std::string write(const std::string& name, const std::string& text) const {
        return m_scratch.write(name, text).string();
    }

    // Stands before m_folder, which takes its path from it: members are initialised in the order
    // they are declared, so swapping the two would read the path of a folder not yet constructed.
    stepatt::test::ScratchFolder m_scratch{"stepatt-report-measured-"};
    const std::filesystem::path& m_folder = m_scratch.path();
};

// A 10 kΩ chain of five positions of 6 dB, E24, into 47 kΩ: 620, 680, 1.3k, 2.7k, 4.7k.
const std::vector<std::string> kChain = {"--load", "47k", "--tolerance", "1", "--trials",
                                         "1000",   "10",  "4",           "6"};

// The chain of kChain as a design file holds it.
design::Design chainDesign() {
    // Has to describe the same design as kChain, where 4 steps make the 5 positions here. Tests
    // compare the output of a run from this design's file with one from those arguments byte for
    // byte, so a change to one needs the same change to the other.
    design::Design chain;
    chain.totalKohm = 10;
    chain.law = design::EqualSteps{5, 6};
    chain.loadOhm = 47000;
    chain.tolerancePercent = 1;
    chain.trials = 1000;
    return chain;
}

// Three parts for each channel of every resistor, some of them a little off.
std::string batchOf(int perPart) {
    // These must be the chain's own resistors, because a value the design does not use would be
    // listed as a spare outside the design and leave a resistor short of parts.
    const std::vector<long double> values = {620, 680, 1300, 2700, 4700};
    std::string text = "nominal,measured,label\n";
    int label = 0;
    for (const long double value : values) {
        for (int k = 0; k < perPart; ++k) {
            // The remainder runs from 0 to 4, so a part is off by -0.6, -0.3, 0, 0.3 or 0.6 %,
            // inside the 1 % tolerance. The first part has k = 0 and label = 0, which gives -2 and
            // 620 * 0.994 = 616.28. Both k and label rise by one for the next part, so the sum
            // grows by 8 and five parts in a row of one value get five different offsets.
            const long double measured = value * (1 + 0.003L * ((k * 7 + label) % 5 - 2));
            text += FixedText(value, 0, ".") + "," + FixedText(measured, 3, ".") + ",bag " +
                    std::to_string(++label) + "\n";
        }
    }
    return text;
}

// Puts a test's own options ahead of kChain, whose last three entries are the positional ones.
std::vector<std::string> withArgs(std::vector<std::string> head) {
    head.insert(head.end(), kChain.begin(), kChain.end());
    return head;
}

// Expects text that ends in a newline. The search starts at the last but one character to step
// over that newline: for "a\nbc\n" it finds index 1 and returns the 2 characters from index 2,
// "bc". With a single line nothing is found, npos + 1 wraps to 0 and the whole line comes back.
// Without the final newline the last character would be lost.
std::string lastLine(const std::string& text) {
    const std::size_t end = text.find_last_of('\n', text.size() - 2);
    return text.substr(end + 1, text.size() - end - 2);
}

TEST_F(MeasuredFiles, TextCsvAndJsonTellTheSameMatching) {
    // Six parts for each of five values make 30. Two channels, the number used when --channels is
    // not given, take 10 of them and leave 20 spares.
    const std::string list = write("batch.csv", batchOf(6));
    const ToolResult text = runTool(withArgs({"--measured", list}));
    const ToolResult csv = runTool(withArgs({"--csv", "--measured", list}));
    const ToolResult json = runTool(withArgs({"--json", "--measured", list}));
    const ToolResult plain = runTool(kChain);
    // Asserts rather than expects, since the JSON parse and the line indexes below make no sense
    // on the output of a failed run.
    for (const ToolResult* r : {&text, &csv, &json, &plain}) {
        ASSERT_EQ(r->exitCode, 0) << r->err;
    }
    // The text: the design's report, then the sheet.
    EXPECT_TRUE(text.out.starts_with(plain.out));
    const nlohmann::json document = nlohmann::json::parse(json.out);
    const nlohmann::json& summary = document["summary"];
    const double worst = summary["worst_mismatch_db"];
    const double random = summary["random_match_db"];
    // Strictly less, so the batch must be one where the search beats pairing the parts in sorted
    // order. A batch of identical parts would give both the same figure and fail here.
    EXPECT_LT(worst, summary["sorted_worst_mismatch_db"].get<double>());
    EXPECT_EQ(lastLine(text.out), "Matched: worst " + FixedText(worst, 3, ".") +
                                      " dB between channels (random parts: " +
                                      FixedText(random, 3, ".") + " dB at 95 %)");
    // The random parts' figure is the design's own channel match.
    EXPECT_NE(plain.out.find("Channel match: " + FixedText(random, 2, ".") + " dB (95 %)"),
              std::string::npos);

    // The CSV: five parts and five positions in each channel, the worst mismatch the JSON's.
    // Then the twenty spares, each with its label and line.
    const std::vector<std::string> lines = test::lines(csv.out);
    // One header, then for each of 2 channels 5 parts and 5 positions, then 20 spares: 41 lines.
    ASSERT_EQ(lines.size(), 1 + 2u * (5 + 5) + 20);
    EXPECT_EQ(lines[0], "position,channel,role,nominal_ohm,label,line,measured_ohm,level_db,"
                        "mismatch_db,deviation_db");
    double largest = 0;
    int labelled = 0;
    int spares = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields = test::fields(lines[i]);
        // Makes every index up to 9 valid however many fields the line was split into; a field
        // added here is empty and is skipped like an empty one from the CSV.
        fields.resize(10);
        // The mismatch is blank on some lines, and std::stod throws on an empty string.
        if (!fields[8].empty()) {
            largest = std::max(largest, std::stod(fields[8]));
        }
        // Part and spare lines carry a label, position lines do not, so this counts 10 assigned
        // parts and 20 spares.
        if (fields[4].starts_with("bag ")) {
            ++labelled;
            // The batch labels line n "bag n - 1".
            EXPECT_EQ(fields[4], "bag " + std::to_string(std::stoi(fields[5]) - 1));
        }
        spares += fields[2] == "spare" ? 1 : 0;
    }
    // An exact comparison of doubles: it holds when the CSV's digits read back as the very number
    // the JSON gives, so rounding one output differently from the other fails here.
    EXPECT_EQ(largest, worst);
    EXPECT_EQ(labelled, 30);
    EXPECT_EQ(spares, 20);
    // The JSON keeps the spares in an array of their own, so its rows are the CSV's lines less the
    // header and the 20 spares.
    EXPECT_EQ(document["rows"].size(), 2u * (5 + 5));
    EXPECT_EQ(document["spares"].size(), 30u - 10u);
    // True for a spare whose nominal value the chain uses, which holds for the whole of this
    // batch; the stock test below covers the other case.
    EXPECT_TRUE(document["spares"][0]["in_design"].get<bool>());
}

// A label as the list holds it, and as the CSV, the JSON and the text on a terminal write it.
struct WrittenLabel {
    // Goes into the list unescaped between two commas, so a label that holds a comma has to bring
    // its own quotes. The csv member is likewise the raw text between the commas, quotes and
    // leading apostrophe included.
    std::string inList;
    std::string csv;
    std::string json;
    std::string shown;
};

// Every part of a list of two per resistor is used, so every label is written.
TEST_F(MeasuredFiles, ALabelIsWrittenHarmlessWhereverItGoes) {
    // E9 is é in Latin-1 but no valid UTF-8 before an "s", so the outputs are expected to hold
    // U+FFFD, the bytes EF BF BD, in its place.
    const std::string latin1 = "R\xE9sistance";
    const std::string replaced = "R\xEF\xBF\xBDsistance";
    // U+009B, a control character that terminals may take as the start of an escape sequence. The
    // literal is split because a hex escape takes in every hex digit that follows, and the 2 would
    // become part of it.
    const std::string c1 = "\xC2\x9B"
                           "2J";
    // U+202E, which turns the direction of the text after it. Split for the same reason: c, b and
    // a are all hex digits.
    const std::string override = "a\xE2\x80\xAE"
                                 "cba";
    // A leading =, +, - or @ gets an apostrophe in the CSV, so that a spreadsheet reads text and
    // not a formula; this includes plain numbers such as -5. An = further in, as in "x, =y", gets
    // none. The JSON keeps control characters as they are, while the CSV and the text spell them
    // out. Labels are taken in pairs, two for each entry of values, so an eleventh would need a
    // sixth value.
    const std::vector<WrittenLabel> labels = {
        {"=1+1", "'=1+1", "=1+1", "=1+1"},
        {"+1", "'+1", "+1", "+1"},
        {"-5", "'-5", "-5", "-5"},
        {"-0.5", "'-0.5", "-0.5", "-0.5"},
        {"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)", "@SUM(A1)"},
        {"\"x, =y\"", "\"x, =y\"", "x, =y", "x, =y"},
        {c1, "\\u009b2J", c1, "\\u009b2J"},
        {override, "a\\u202ecba", override, "a\\u202ecba"},
        {latin1, replaced, replaced, replaced},
        {"bag 9", "bag 9", "bag 9", "bag 9"},
    };
    const std::vector<std::string> values = {"620", "680", "1300", "2700", "4700"};
    std::string list = "nominal,measured,label\n";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The second part of a pair measures half an ohm more, so labels 0 and 1 go with 620 and
        // 620.5. Each measured value is thus unique in the list and ties a line of output to one
        // label.
        list += values[i / 2] + "," + values[i / 2] + (i % 2 ? ".5" : "") + "," + labels[i].inList +
                "\n";
    }
    const std::string path = write("labels.csv", list);
    const ToolResult csv = runTool(withArgs({"--csv", "--measured", path}));
    const ToolResult json = runTool(withArgs({"--json", "--measured", path}));
    const ToolResult text = runTool(withArgs({"--measured", path}));
    for (const ToolResult* r : {&csv, &json, &text}) {
        ASSERT_EQ(r->exitCode, 0) << r->err;
    }
    std::vector<std::string> jsonLabels;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    for (const nlohmann::json& row : document["rows"]) {
        // Rows of positions have no label, and reading an absent key of a const JSON object with
        // [] is not allowed, so the key is tested first.
        if (row.contains("label")) {
            jsonLabels.push_back(row["label"]);
        }
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Spelled just as in the list above, since the CSV is searched for this exact text. For i
        // = 1 the search is for ",'+1,3,620.5,,," at the end of a line; the three empty fields are
        // the level, the mismatch and the deviation, which a part does not have.
        const std::string measured = values[i / 2] + (i % 2 ? ".5" : "");
        // Part i is on line i + 2, below the header.
        EXPECT_NE(csv.out.find("," + labels[i].csv + "," + std::to_string(i + 2) + "," + measured +
                               ",,,\n"),
                  std::string::npos)
            << i << "\n"
            << csv.out;
        // Exactly once, so a part is neither dropped nor used for two resistors. This relies on
        // the labels staying different from each other after the replacement.
        EXPECT_EQ(std::ranges::count(jsonLabels, labels[i].json), 1) << i;
        EXPECT_NE(text.out.find("  " + labels[i].shown + "\n"), std::string::npos) << i;
    }
    // Searches the whole text and not just the labels' lines, so the raw characters may not slip
    // through in any other place either.
    EXPECT_EQ(text.out.find("\xE2\x80\xAE"), std::string::npos);
    EXPECT_EQ(text.out.find("\xC2\x9B"), std::string::npos);
}

TEST_F(MeasuredFiles, MatchesFourChannelsAndReadsTheMarksList) {
    std::string text = batchOf(12);
    // The order matters: the field commas have to become semicolons before the points become
    // commas, or the decimal commas would be turned into semicolons too. A line like
    // "620,621.5,bag 9" ends as "620;621,5;bag 9".
    std::ranges::replace(text, ',', ';');
    std::ranges::replace(text, '.', ',');
    const std::string list = write("batch.csv", text);
    const ToolResult r =
        runTool(withArgs({"--json", "--channels", "4", "--decimal-mark", ",", "--measured", list}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json document = nlohmann::json::parse(r.out);
    EXPECT_EQ(document["channels"], 4);
    EXPECT_EQ(document["rows"].size(), 4u * (5 + 5));
    // One level for each channel. A decimal comma let into the JSON would split a number in two
    // and show up here as extra elements or as a failed parse.
    EXPECT_EQ(document["positions"][0]["level_db"].size(), 4u);
}

TEST_F(MeasuredFiles, MatchesADesignFilesBatchWithTheFilesTolerance) {
    design::Design chain = chainDesign();
    const std::string file = write("volume.stepatt", design::designToText(chain));
    const std::string list = write("batch.csv", batchOf(6));
    const ToolResult fromFile = runTool({"--csv", "--design", file, "--measured", list});
    const ToolResult fromArgs = runTool(withArgs({"--csv", "--measured", list}));
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    // Byte for byte the same, though one run has the design and its tolerance from the file and
    // the other from kChain.
    EXPECT_EQ(fromFile.out, fromArgs.out);

    // Same chain, now without a tolerance. No --tolerance is given in the run below either, so it
    // has nowhere to take one from and must stop with exit code 2 before writing a sheet.
    chain.tolerancePercent.reset();
    const std::string without = write("plain.stepatt", design::designToText(chain));
    const ToolResult refused = runTool({"--design", without, "--measured", list});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.starts_with(
        "stepatt-report: --measured needs a tolerance, and the design file has none;"))
        << refused.err;
    EXPECT_EQ(refused.out, "");
}

// The parts alone, a line each, numbered as a design file numbers its parts.
std::string withoutHeader(const std::string& list) {
    // Drops everything through the first newline, so "bag n" moves from line n + 1 to line n. Use
    // it once on a list with a header: a second call would drop the first part.
    return list.substr(list.find('\n') + 1);
}

// Reads the list with a point as the decimal mark, with or without a header. If the parser returns
// an error instead of parts, std::get throws and the test fails at once.
std::vector<matching::MeasuredPart> partsOf(const std::string& list) {
    return std::get<std::vector<matching::MeasuredPart>>(matching::parseMeasuredText(list, "."));
}

// The chain's design file holding the parts of `list` in `channels`, with `assignment`.
std::string matchedText(const std::string& list, int channels,
                        std::optional<matching::Assignment> assignment = std::nullopt) {
    // With no assignment given, the file holds just the parts and the number of channels, and the
    // tool has to match them itself.
    return matching::matchedDesignToText(
        {chainDesign(), {partsOf(list), channels, std::move(assignment)}});
}

// An assignment of the chain's list as `match` makes it.
template <typename Match>
matching::Assignment assignmentBy(Match match, const std::string& list, int channels) {
    // Calls the library directly, bypassing the tool. Match is a template parameter so that
    // sortedPairing and matchParts can both be passed.
    const design::DesignAnalysis analysis = design::analyseDesign(chainDesign());
    // The tolerance is a fraction here, 0.01, and has to stay equal to the 1 percent of
    // chainDesign() for the assignment to agree with the tool's.
    const matching::MatchingOrError made =
        match(*analysis.worked.network, analysis.worked.surroundings, partsOf(list),
              matching::MatchSettings{channels, 0.01L, "."});
    return std::get<matching::Matching>(made).assignment;
}

TEST_F(MeasuredFiles, ADesignFilesOwnListIsMatchedAsMeasuredWouldBe) {
    const std::string list = write("batch.csv", withoutHeader(batchOf(12)));
    const std::string plain = write("plain.stepatt", design::designToText(chainDesign()));
    // The number of channels in the file, then the arguments that may override it: the last two
    // cases ask for 2 where the file says 4, and for 4 where it says 2.
    const struct {
        int channels;
        std::vector<std::string> args; // besides the output
    } cases[] = {{2, {}}, {4, {}}, {4, {"--channels", "2"}}, {2, {"--channels", "4"}}};
    for (const auto& c : cases) {
        const std::string file = write("v3-" + std::to_string(c.channels) + ".stepatt",
                                       matchedText(batchOf(12), c.channels));
        // The number that should win: that of --channels if given, else the file's. The --measured
        // run always gets it spelled out.
        const std::string channels = c.args.empty() ? std::to_string(c.channels) : c.args[1];
        for (const std::string output : {"--csv", "--json", "--noise"}) {
            std::vector<std::string> own = {output, "--design", file, "--sheet"};
            own.insert(own.end(), c.args.begin(), c.args.end());
            const ToolResult fromFile = runTool(own);
            const ToolResult measured =
                runTool({output, "--design", plain, "--measured", list, "--channels", channels});
            ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
            // Compared inside EXPECT_TRUE so that a failure names the output and the channels and
            // does not print two whole sheets.
            EXPECT_TRUE(fromFile.out == measured.out) << output << " " << channels;
            EXPECT_EQ(fromFile.err, measured.err);
        }
    }
    // --measured stands for the file's list; outputs without a sheet ignore it.
    const std::string other = write("other.csv", batchOf(3));
    const std::string file = write("v3.stepatt", matchedText(batchOf(12), 2));
    const ToolResult overridden = runTool({"--csv", "--design", file, "--measured", other});
    ASSERT_EQ(overridden.exitCode, 0) << overridden.err;
    EXPECT_TRUE(overridden.out == runTool({"--csv", "--design", plain, "--measured", other}).out);
    for (const std::string output : {"--points", "--parts"}) {
        const ToolResult fromFile = runTool({output, "--design", file});
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
        EXPECT_TRUE(fromFile.out == runTool({output, "--design", plain}).out) << output;
    }
}

TEST_F(MeasuredFiles, ADesignFilesAssignmentIsKeptForItsChannels) {
    const std::string list = batchOf(6);
    const matching::Assignment sorted = assignmentBy(matching::sortedPairing, list, 2);
    const matching::Assignment searched = assignmentBy(matching::matchParts, list, 2);
    // The rest of the test depends on this: were the two assignments equal, a kept one could not
    // be told from one worked out anew.
    ASSERT_NE(sorted, searched);
    const std::string measured = write("batch.csv", withoutHeader(list));
    const std::string plain = write("plain.stepatt", design::designToText(chainDesign()));
    const std::string search = runTool({"--csv", "--design", plain, "--measured", measured}).out;

    const std::string kept = write("sorted.stepatt", matchedText(list, 2, sorted));
    const ToolResult fromFile = runTool({"--csv", "--sheet", "--design", kept});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    // The file holds the sorted pairing, so output equal to the search's would mean the tool had
    // matched the parts again and ignored the stored assignment.
    EXPECT_TRUE(fromFile.out != search);
    const std::string searchedFile = write("searched.stepatt", matchedText(list, 2, searched));
    // The converse: storing what the search finds gives the sheet that the search itself writes.
    EXPECT_TRUE(runTool({"--csv", "--sheet", "--design", searchedFile}).out == search);
}

// A design file that holds measured parts: --csv and --json are the positions' table, what the
// designer's Export CSV and Export JSON write (the same as of the file without its parts);
// --sheet gives the matching's sheet instead, which --measured implies.
TEST_F(MeasuredFiles, ADesignFilesCsvIsThePositionsUnlessTheSheetIsAsked) {
    const std::string plain = write("plain.stepatt", design::designToText(chainDesign()));
    const std::string file = write("v3.stepatt", matchedText(batchOf(6), 2));
    const std::string list = write("batch.csv", withoutHeader(batchOf(6)));
    // Each case pairs a run on the file with parts with a run that must write the same. The
    // options stand in varying order, and the last case shows that --sheet adds nothing to the
    // text report, which has the matching already.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> same; // the run that writes the same bytes
        const char* header;            // of the CSV; none for the JSON
    } cases[] = {
        {{"--csv", "--design", file}, {"--csv", "--design", plain}, "step,desired_ohm"},
        {{"--json", "--design", file}, {"--json", "--design", plain}, nullptr},
        {{"--design", file, "--csv", "--sheet"},
         {"--csv", "--design", plain, "--measured", list},
         "position,channel,role"},
        {{"--sheet", "--json", "--design", file},
         {"--json", "--design", plain, "--measured", list},
         nullptr},
        {{"--design", file, "--sheet"}, {"--design", file}, nullptr},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.out == runTool(c.same).out) << c.args[0] << " " << c.args.back();
        if (c.header) {
            // rfind from position 0 can match only at the very start, so this is a test for a
            // prefix.
            EXPECT_EQ(r.out.rfind(c.header, 0), 0u) << r.out.substr(0, 80);
        }
    }
    // The first and the last place agree, so the line appears at most once. Both would be npos if
    // it were absent, which is why the next check is needed.
    EXPECT_EQ(runTool({"--design", file}).out.find("Matched: worst"),
              runTool({"--design", file}).out.rfind("Matched: worst"));
    EXPECT_NE(runTool({"--design", file}).out.find("Matched: worst"), std::string::npos);
}

TEST_F(MeasuredFiles, TheSheetNeedsAListAndATolerance) {
    const std::string plain = write("plain.stepatt", design::designToText(chainDesign()));
    design::Design untolerant = chainDesign();
    untolerant.tolerancePercent.reset();
    // Holds enough parts for two channels, so the tolerance is the one thing it lacks.
    const std::string noTolerance = write(
        "untolerant.stepatt",
        matching::matchedDesignToText({untolerant, {partsOf(withoutHeader(batchOf(6))), 2, {}}}));
    const std::string file = write("v3.stepatt", matchedText(batchOf(6), 2));
    // In the third case the list and the tolerance are both absent, and the list is the one
    // reported. In the last, --csv without --sheet writes the positions' table, which has no
    // channels to match.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--csv", "--sheet", "--design", plain},
         "--sheet needs a measured list, and the design file holds none"},
        {{"--csv", "--sheet", "--design", noTolerance},
         "--sheet needs a tolerance, and the design file has none"},
        {{"--sheet", "--csv", "10", "4", "6"},
         "--sheet needs a measured list: --measured, or a design file that holds one"},
        {{"--parts", "--sheet", "--design", file},
         "--sheet writes the matching's sheet as --csv or --json"},
        {{"--csv", "--channels", "4", "--design", file},
         "--channels matches the design file's measured parts into the report or --sheet"},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.reason;
        EXPECT_TRUE(r.err.starts_with(std::string("stepatt-report: ") + c.reason)) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(MeasuredFiles, ChannelsNeedAListToMatch) {
    const std::string plain = write("plain.stepatt", design::designToText(chainDesign()));
    const ToolResult noList = runTool({"--design", plain, "--channels", "4"});
    EXPECT_EQ(noList.exitCode, 2);
    EXPECT_TRUE(noList.err.starts_with("stepatt-report: --channels needs --measured, or a design "
                                       "file that holds a measured list"))
        << noList.err;
    EXPECT_EQ(noList.out, "");
    const std::string file = write("v3.stepatt", matchedText(batchOf(6), 2));
    // Here the file does hold a list, but --points writes nothing that depends on it, so the
    // number of channels is refused rather than ignored.
    const ToolResult points = runTool({"--points", "--design", file, "--channels", "4"});
    EXPECT_EQ(points.exitCode, 2);
    EXPECT_TRUE(points.err.starts_with(
        "stepatt-report: --channels matches a measured list into the report, --csv or --json"))
        << points.err;
}

// A builder's stock as it is: values the design does not use are spares, listed as such in the
// text and the CSV, and IEC 60062's code reads as any other spelling.
TEST_F(MeasuredFiles, AStocksValuesTheDesignDoesNotUseAreSpares) {
    const std::string list =
        write("stock.csv", batchOf(2) + "40R2,40R1,drawer 7\n3K3,3K31,drawer 9\n");
    const ToolResult text = runTool(withArgs({"--measured", list}));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("\n  40.2 Ω (not in the design): 40.1 Ω (line 12, drawer 7)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\n  3.3 kΩ (not in the design): 3.31 kΩ (line 13, drawer 9)\n"),
              std::string::npos);
    const ToolResult csv = runTool(withArgs({"--csv", "--measured", list}));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // Spares close the CSV, with position and channel empty. The values are in plain ohms there,
    // 3K3 as 3300, where the text writes 3.3 kΩ.
    EXPECT_TRUE(csv.out.ends_with(",,spare,40.2,drawer 7,12,40.1,,,\n"
                                  ",,spare,3300,drawer 9,13,3310,,,\n"))
        << csv.out;
    const ToolResult json = runTool(withArgs({"--json", "--measured", list}));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json spares = nlohmann::json::parse(json.out)["spares"];
    ASSERT_EQ(spares.size(), 2u);
    EXPECT_FALSE(spares[0]["in_design"].get<bool>());
    EXPECT_EQ(spares[1]["label"], "drawer 9");
}

TEST_F(MeasuredFiles, RefusedListsWriteOnlyTheMessage) {
    // Has both 620s, but for 1.3 kΩ one part in tolerance and one at 1400, which is 7.7 % off and
    // is set aside. Nothing is listed for 680, 2.7k and 4.7k, so the message has to name four
    // shortages.
    const std::string few =
        write("few.csv", "620,620\n620,621\n1k3,1300\n3k3,3300\n3k3,3301\n1k3,1400\n");
    const std::string broken = write("broken.csv", "620,620\n620,x\n");
    const std::string fifo = (m_folder / "batch.fifo").string();
    // Nothing ever writes to this FIFO, and opening one for ordinary reading waits for a writer. A
    // tool that did not look at the kind of file first would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string list;
        std::string message;
    } cases[] = {
        // A value the design does not use (3.3 kΩ) counts for no shortage.
        {few, few + ": too few parts, no assignment made: 680 Ω needs 2 more (2 for 2 channels, "
                    "0 measured within the tolerance); 1.3 kΩ needs 1 more (2 for 2 channels, 1 "
                    "measured within the tolerance, 1 set aside); 2.7 kΩ needs 2 more (2 for 2 "
                    "channels, 0 measured within the tolerance); 4.7 kΩ needs 2 more (2 for 2 "
                    "channels, 0 measured within the tolerance)\n"},
        {broken, broken + ": line 2: the measured value \"x\" is not a resistance (470, 4.7k, "
                          "4k7, 1M)\n"},
        {fifo, fifo + ": a FIFO, not a file.\n"},
        {(m_folder / "none.csv").string(),
         (m_folder / "none.csv").string() + ": No such file or directory.\n"},
    };
    for (const auto& c : cases) {
        // "--tolerance" stands for the text report: kChain has that option already, so nothing is
        // inserted for it below.
        for (const char* output : {"--csv", "--json", "--tolerance"}) {
            std::vector<std::string> args = withArgs({"--measured", c.list});
            if (std::string(output) != "--tolerance") {
                args.insert(args.begin(), output);
            }
            const ToolResult r = runTool(args);
            // A list that cannot be used exits with 1, unlike arguments that do not fit together,
            // which exit with 2.
            EXPECT_EQ(r.exitCode, 1) << c.list;
            EXPECT_EQ(r.out, "");
            // The whole of the error output, without the tool's name in front or a usage text
            // behind.
            EXPECT_EQ(r.err, c.message);
        }
    }
}

// Needs no folder: a.csv is never written. A list that does not exist would exit with 1, so the 2
// expected here also shows that the arguments are checked before the list is opened.
TEST(StepattReportMeasured, ArgumentsThatDoNotGoTogether) {
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--measured", "a.csv", "100", "23", "2"},
         "--measured needs --tolerance: the parts' tolerance tells a wrong part from a merely far "
         "one, and gives the random parts' match"},
        {{"--channels", "4", "--tolerance", "1", "100", "23", "2"}, "--channels needs --measured"},
        {{"--channels", "3", "--measured", "a.csv"}, "--channels: '3' is not 2 or 4"},
        {{"--points", "--measured", "a.csv", "100", "23", "2"},
         "--measured writes the report, --csv or --json"},
        {{"--parts", "--tolerance", "1", "--measured", "a.csv", "100", "23", "2"},
         "--measured writes the report, --csv or --json"},
        {{"--measured"}, "--measured needs a value"},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.reason;
        // The usage follows directly on the reason, so the reason is checked to its end and not
        // just as a prefix.
        EXPECT_TRUE(r.err.starts_with("stepatt-report: " + c.reason + "; usage:")) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
} // namespace stepatt
