// SPDX-License-Identifier: GPL-3.0-or-later
// What a tolerance adds to the texts of every kind.
#include "calc/design/tolerance_texts.h"

#include <gtest/gtest.h>

namespace stepatt::design {
namespace {

// The report's two lines of a tolerance in the report's decimal mark.
TEST(ToleranceTexts, TheWorstCaseLinesOfAReport) {
    network::NetworkSummary summary;
    summary.worstBelowDb = -0.125L;
    summary.worstAboveDb = 0.25L;
    summary.worstMatchDb = 0.0625L;
    EXPECT_EQ(worstCaseLines(summary, ","),
              "Worst case: -0,13 .. +0,25 dB\nChannel match: 0,06 dB (95 %)\n");
    ExportJson json;
    addWorstCaseJson(json, summary);
    EXPECT_EQ(json.dump(),
              R"({"worst_below_db":-0.125,"worst_above_db":0.25,"worst_match_db":0.0625})");
}

} // namespace
} // namespace stepatt::design
