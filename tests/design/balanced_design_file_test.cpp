// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_check.h"
#include "calc/design/design_file.h"
#include "calc/design/design_pipeline.h"
#include "calc/network/balanced_parameters.h"
#include "calc/network/shared_parameters.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <variant>

namespace stepatt::design {
namespace {

// Checks how the balanced form of a design is written, read back and validated, and that files
// without it are untouched by it. Designs go through text and back, and both the value and the
// second writing must equal the first, which catches a row that is lost as well as one that is
// written differently. The kept files come from the source tree, while the balanced cases start
// from one ladder with a 100000 ohm load and change only what they test.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Design balancedLadder(std::string_view form) {
    Design design;
    design.kind = "ladder";
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.loadOhm = 100000;
    design.parameters.setChoice(network::kBalancedParameter, form);
    return design;
}

// Joins field and message so that one string comparison covers both; an empty string means the
// check found no problem.
std::string problemOf(const Design& design) {
    const std::optional<DesignProblem> problem = checkDesign(design);
    return problem ? problem->field + ": " + problem->message : "";
}

// Every design file the project keeps, in docs/ and among the tests' seeds, that reads is no
// balanced design, and writes as the version it needs without the balanced rows, read back equal.
TEST(BalancedDesignFile, EveryKeptFileReadsAndWritesAsBefore) {
    // Counts the files that got through the filter, so that the test cannot pass by having
    // compared nothing.
    int compared = 0;
    for (const char* folder : {"docs", "tests"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(STEPATT_SOURCE_DIR) / folder)) {
            // Directories count as empty text, and a file that cannot be opened yields empty text
            // too; the marker search below then skips them.
            const std::string text = entry.is_regular_file() ? contentsOf(entry.path()) : "";
            const DesignFileOrError read = designFileFromText(text);
            const auto* file = std::get_if<DesignFile>(&read);
            // The folders also hold sources, documents and seeds that are not readable designs.
            // Only a text that has the quoted marker and also parses is compared.
            if (text.find("\"stepatt-design\"") == std::string::npos || !file) {
                continue;
            }
            EXPECT_FALSE(balancedInputs(file->design)) << entry.path();
            const std::string written = designFileText(*file);
            EXPECT_EQ(written.find("\"version\": 5"), std::string::npos) << entry.path();
            EXPECT_EQ(written.find("balanced"), std::string::npos) << entry.path();
            EXPECT_EQ(written.find("common_mode"), std::string::npos) << entry.path();
            const DesignFileOrError again = designFileFromText(written);
            // Stops the test here, since std::get on an error would throw.
            ASSERT_TRUE(std::holds_alternative<DesignFile>(again)) << entry.path();
            EXPECT_EQ(std::get<DesignFile>(again), *file) << entry.path();
            EXPECT_EQ(designFileText(std::get<DesignFile>(again)), written) << entry.path();
            ++compared;
        }
    }
    EXPECT_GE(compared, 4);
}

// A balanced design is version 5 with its rows, read back equal; back to unbalanced it writes
// as before.
TEST(BalancedDesignFile, ABalancedDesignIsVersion5AndRoundTrips) {
    // The expected text includes line ends and commas, so it also fixes the place of the rows:
    // balanced comes last in its object, or directly before common_mode_ohm, which is then last.
    struct Case {
        std::string_view form;
        std::optional<long double> commonModeOhm;
        std::string_view written;
    };
    for (const Case& c :
         {Case{"legs", std::nullopt, "\"balanced\": \"legs\"\n"},
          Case{"h", 60000.5L, "\"balanced\": \"h\",\n  \"common_mode_ohm\": 60000.5\n"}}) {
        Design design = balancedLadder(c.form);
        if (c.commonModeOhm) {
            design.parameters.set(network::kCommonModeParameter, *c.commonModeOhm);
        }
        const std::string text = designToText(design);
        EXPECT_NE(text.find("\"version\": 5,"), std::string::npos) << text;
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        const DesignOrError read = designFromText(text);
        // The streamed std::get is evaluated only when the assertion fails, that is, when the
        // variant does hold the error.
        ASSERT_TRUE(std::holds_alternative<Design>(read))
            << std::get<DesignFileError>(read).message;
        EXPECT_EQ(std::get<Design>(read), design);
        EXPECT_EQ(designToText(std::get<Design>(read)), text);
    }
    // An explicit "no" counts as unbalanced: the row is left out and the version drops to 2.
    Design unbalanced = balancedLadder("no");
    const std::string text = designToText(unbalanced);
    EXPECT_NE(text.find("\"version\": 2,"), std::string::npos) << text;
    EXPECT_EQ(text.find("balanced"), std::string::npos) << text;
    EXPECT_EQ(text.find("common_mode"), std::string::npos) << text;
}

// What the check refuses of a balanced design, naming the field.
TEST(BalancedDesignFile, TheCheckRefusesAFormTheKindLacksAndAZcmBelowHalfTheLoad) {
    struct Case {
        std::string_view kind;
        std::string_view form;
        std::optional<long double> commonModeOhm;
        std::string says; // "" for none
    };
    // The load is 100000 ohms, so the limit for the common-mode impedance is 50000: the relay case
    // sits exactly on it and is accepted, while 49999 is refused. Without a common-mode value that
    // limit is not applied.
    for (const Case& c : {
             Case{"ladder", "h", std::nullopt, ""},
             Case{"shunt", "h", std::nullopt, ""},
             Case{"series", "legs", std::nullopt, ""},
             Case{"relay", "legs", 50000, ""},
             Case{"series", "h", std::nullopt,
                  "balanced: balanced is \"h\"; the Series chain has no H form, it is balanced in "
                  "legs"},
             Case{"relay", "h", std::nullopt,
                  "balanced: balanced is \"h\"; the Relay has no H form, it is balanced in legs"},
             Case{"ladder", "both", std::nullopt,
                  "balanced: balanced is \"both\"; it must be \"no\", \"legs\" or \"h\""},
             Case{"ladder", "legs", 49999,
                  "common_mode_ohm: common_mode_ohm is 49999; it must be at least half the load "
                  "(100000 ohms), the common-mode impedance of each leg"},
             Case{"ladder", "legs", 0, "common_mode_ohm: common_mode_ohm is 0; it must be "},
         }) {
        Design design = balancedLadder(c.form);
        design.kind = std::string(c.kind);
        if (c.kind == "relay") {
            design.parameters.set(network::kImpedanceParameter, 10000);
        }
        if (c.commonModeOhm) {
            design.parameters.set(network::kCommonModeParameter, *c.commonModeOhm);
        }
        const std::string problem = problemOf(design);
        // Every message begins with the empty string, so an accepted case needs the full
        // comparison; a prefix test would let any refusal pass.
        if (c.says.empty()) {
            EXPECT_EQ(problem, "") << c.kind << " " << c.form;
        } else {
            // Only the beginning is compared, which lets the case with 0 ohms leave out the rest
            // of its message.
            EXPECT_EQ(problem.substr(0, c.says.size()), c.says) << c.kind << " " << c.form;
        }
    }
}

} // namespace
} // namespace stepatt::design
