// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/cascade_texts.h"
#include "calc/design/design_analysis.h"
#include "calc/design/design_file.h"
#include "calc/network/shared_parameters.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <variant>

namespace stepatt::design {
namespace {

// Checks how a cascade's coarse stage is kept in the design file and how the analysis treats such
// a design. One valid design, from cascadeDesign, is the start of each test. Its text from
// designToText is read back as it stands, or with one passage swapped by replaced to make an older
// or a faulty file, and errorOf turns the outcome of designFromText into a message to compare. The
// last test skips the file and gives the design straight to analyseDesign.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // A passage that is not found fails the test here; otherwise a change in the writer's spacing
    // or key order would leave the text valid and the case would test nothing. Only the first
    // match is replaced.
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << from << " in " << text;
        return text;
    }
    return text.replace(at, from.size(), to);
}

// Empty when a design was read. Tests compare with "" before std::get<Design>, which throws if the
// variant holds an error, and a failed comparison prints the message.
std::string errorOf(const DesignOrError& result) {
    const auto* error = std::get_if<DesignFileError>(&result);
    return error ? error->message : "";
}

// A ladder coarse stage of four 10 dB taps in front of a 10 kΩ shunt of six 2 dB steps.
Design cascadeDesign() {
    // The design's own kind, law and load are the fine stage's; the coarse stage sits in front of
    // it with a law, total and impedance of its own. Four coarse by six fine positions make 24.
    // The total is in kilohms, the impedance in ohms.
    Design design;
    design.kind = "shunt";
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.law = EqualSteps{6, 2};
    design.loadOhm = 47000;
    design.coarse = CoarseStage{"ladder", TapList{{0, 10, 20, 30}}, 10, 4700};
    return design;
}

TEST(CascadeFile, ACascadeIsVersion6AndOpensUnchanged) {
    const Design design = cascadeDesign();
    const std::string text = designToText(design);
    EXPECT_NE(text.find("\"version\": 6,"), std::string::npos) << text;
    // The closing braces are part of the search, so coarse must be the last member of the file.
    EXPECT_NE(text.find("  \"coarse\": {\"kind\": \"ladder\", \"law\": {\"kind\": \"taps\", "
                        "\"taps_db\": [0, 10, 20, 30]}, \"total_kohm\": 10, "
                        "\"impedance_ohm\": 4700}\n}\n"),
              std::string::npos)
        << text;
    const DesignOrError read = designFromText(text);
    ASSERT_EQ(errorOf(read), "");
    EXPECT_EQ(std::get<Design>(read), design);
    // Writing the design just read must give the same text again, to the character.
    EXPECT_EQ(designToText(std::get<Design>(read)), text);

    // The version follows the content: the same design without its coarse stage is written with
    // neither the member nor version 6.
    Design single = design;
    single.coarse.reset();
    EXPECT_EQ(designToText(single).find("coarse"), std::string::npos);
    EXPECT_EQ(designToText(single).find("\"version\": 6"), std::string::npos);
}

TEST(CascadeFile, AnEarlierVersionIgnoresACoarseMember) {
    // Just the version number changes; the coarse member is still in the text and must be passed
    // over without an error, leaving the fine stage as a single switch.
    const std::string text =
        replaced(designToText(cascadeDesign()), "\"version\": 6", "\"version\": 5");
    const DesignOrError read = designFromText(text);
    ASSERT_EQ(errorOf(read), "");
    EXPECT_FALSE(std::get<Design>(read).coarse);
}

// One faulty file: the passage from of the valid text becomes to, and message is the whole error
// expected.
struct BadCoarse {
    const char* what;
    std::string from;
    std::string to;
    std::string message;
    // GoogleTest finds this by argument-dependent lookup and shows a failing case by its short
    // name.
    friend void PrintTo(const BadCoarse& c, std::ostream* os) { *os << c.what; }
};

class BadCoarseMember : public ::testing::TestWithParam<BadCoarse> {};

// The full message is compared, so its key path and wording are both fixed. A file read without an
// error gives "" and fails too.
TEST_P(BadCoarseMember, IsRefusedNamingItsKey) {
    const std::string text =
        replaced(designToText(cascadeDesign()), GetParam().from, GetParam().to);
    EXPECT_EQ(errorOf(designFromText(text)), GetParam().message);
}

// Each replacement must leave valid JSON, or the parser's error would come in place of the
// field's: the first case moves the old object under a spare key x for that reason. Indices in
// messages count from 0, so taps_db[2] is the third tap. The kind "shunt" is the design's own,
// which makes that case the fine stage's. In the last case 168 taps are within the 1000 a list may
// have, but 168 x 6 = 1008 combined positions are not; 166 x 6 = 996 would pass that limit.
INSTANTIATE_TEST_SUITE_P(
    Members, BadCoarseMember,
    ::testing::Values(
        BadCoarse{"not an object", "\"coarse\": {", "\"coarse\": 3, \"x\": {",
                  "coarse must be an object, not 3"},
        BadCoarse{"no kind", "{\"kind\": \"ladder\", ", "{", "missing field coarse.kind"},
        BadCoarse{"unknown kind", "\"kind\": \"ladder\"", "\"kind\": \"pot\"",
                  "coarse.kind is \"pot\"; a stage of a cascade is one of series, shunt, ladder"},
        BadCoarse{"a relay", "\"kind\": \"ladder\"", "\"kind\": \"relay\"",
                  "coarse.kind is \"relay\"; a stage of a cascade is one of series, shunt, "
                  "ladder"},
        BadCoarse{"no law", "\"law\": {\"kind\": \"taps\", \"taps_db\": [0, 10, 20, 30]}, ", "",
                  "missing field coarse.law"},
        BadCoarse{"unknown law", "\"kind\": \"taps\"", "\"kind\": \"steps\"",
                  "coarse.law.kind is \"steps\"; it must be \"uniform\" or \"taps\""},
        BadCoarse{"a tap not a number", "[0, 10, 20, 30]", "[0, 10, \"20\", 30]",
                  "coarse.law.taps_db[2] must be a number, not \"20\""},
        BadCoarse{"taps not rising", "[0, 10, 20, 30]", "[0, 20, 10, 30]",
                  "coarse.law.taps_db[2] is 10, not above coarse.law.taps_db[1] (20); the taps "
                  "must increase"},
        BadCoarse{"one position", "[0, 10, 20, 30]", "[0]",
                  "coarse.law.taps_db has 1 entry; it must have from 2 to 1000 entries, 0 first"},
        BadCoarse{"no total", "\"total_kohm\": 10, ", "", "missing field coarse.total_kohm"},
        BadCoarse{"total out of range", "\"total_kohm\": 10, \"impedance_ohm\"",
                  "\"total_kohm\": 0, \"impedance_ohm\"",
                  "coarse.total_kohm is 0; it must be from 0.001 to 10000"},
        BadCoarse{"impedance not a number", "\"impedance_ohm\": 4700", "\"impedance_ohm\": null",
                  "coarse.impedance_ohm must be a number, not null"},
        BadCoarse{"a relay as the fine stage", "\"kind\": \"shunt\"", "\"kind\": \"relay\"",
                  "kind is \"relay\", which cannot be the fine stage of a cascade; a stage is "
                  "one of series, shunt, ladder"},
        BadCoarse{"a balanced design", "\"coarse\":", "\"balanced\": \"legs\", \"coarse\":",
                  "coarse is a coarse stage; a cascade is unbalanced, and this design is "
                  "balanced"},
        BadCoarse{"too many combined positions", "[0, 10, 20, 30]",
                  "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "
                  "21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, "
                  "40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, "
                  "59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, "
                  "78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, "
                  "97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, "
                  "113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, "
                  "128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, "
                  "143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, "
                  "158, 159, 160, 161, 162, 163, 164, 165, 166, 167]",
                  "coarse.law has 168 positions and the fine stage 6, which make 1008 combined "
                  "positions; a cascade has at most 1000"}));

// The designer's analysis works a cascade out as the report tool does, and names the stage
// it cannot design.
TEST(CascadeAnalysis, WorksTheCombinedPositionsOutAndNamesAStageItCannotDesign) {
    const DesignAnalysis analysis = analyseDesign(cascadeDesign());
    // Worked out, but refused in place of tables that would show the fine stage alone.
    EXPECT_EQ(analysis.refusal, kCascadeNotTabled);
    // The refusal does not mean there is no result: the worked cascade is there beside it, and
    // must be before it is dereferenced below.
    ASSERT_TRUE(analysis.cascade);
    EXPECT_EQ(analysis.cascade->cascade->positionCount(), 24U);
    const std::string line = combinedSummaryLine(*analysis.cascade, ".");
    // Only the start is compared, as the levels and the deviation after it depend on the parts
    // chosen.
    EXPECT_TRUE(line.starts_with("Combined: 24 positions from ")) << line;

    Design lowLoad = cascadeDesign();
    // The same four taps, 0 to 30 dB, now as equal steps; what matters is the impedance, up from
    // 4700 to 100000 ohms. The coarse ladder's load is the 10 kΩ fine stage, and a ladder is
    // refused a load below its impedance.
    lowLoad.coarse = CoarseStage{"ladder", EqualSteps{4, 10}, 10, 100000};
    const DesignAnalysis refused = analyseDesign(lowLoad);
    // Here nothing was worked out, unlike above, and the refusal opens with the stage at fault.
    EXPECT_FALSE(refused.cascade);
    EXPECT_TRUE(refused.refusal.starts_with("The coarse stage: ")) << refused.refusal;
}

} // namespace
} // namespace stepatt::design
