// SPDX-License-Identifier: GPL-3.0-or-later
// The balanced form's texts: the common-mode columns added to a kind's table in CSV and JSON,
// the cmrr only with a tolerance's Monte Carlo, and infinities as JSON has none.
#include "calc/design/balanced_texts.h"
#include "calc/design/export_numbers.h"
#include "calc/network/balanced_parameters.h"
#include "design_fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::design {
namespace {

using test::Worked;

// A ladder of 10 kOhm, 0, 10 and 20 dB into 100 kOhm, balanced in `form`.
Design balancedLadder(std::string_view form = "legs") {
    Design design = Worked::tapsDesign("ladder", 10000, {0, 10, 20});
    design.loadOhm = 100000;
    design.parameters.setChoice(network::kBalancedParameter, form);
    return design;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::size_t fieldCount(const std::string& line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
}

// Without a tolerance each row gains cm_gain_db alone; the JSON the form, and cm_gain_db in
// every position.
TEST(BalancedTexts, AddTheCommonModeGainToEveryPosition) {
    const Worked legs(balancedLadder());
    ASSERT_TRUE(legs.worked.complete()) << legs.worked.failure();
    ASSERT_TRUE(legs.worked.balanced);
    const KindTexts& texts = legs.worked.kind->texts;
    const WorkedDesign kind = kindView(legs.worked);
    const std::vector<std::string> plain = linesOf(texts.csv(legs.exported, kind));
    const std::vector<std::string> lines =
        linesOf(withBalancedColumns(texts.csv(legs.exported, kind), legs.worked));
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(lines[0], plain[0] + ",cm_gain_db");
    for (std::size_t p = 1; p < lines.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(lines[p].substr(0, plain[p].size() + 1), plain[p] + ',');
        EXPECT_EQ(fieldCount(lines[p]), fieldCount(plain[p]) + 1);
    }

    const ExportJson document = ExportJson::parse(
        withBalancedFields(texts.json(legs.exported, kind, std::nullopt), legs.worked));
    EXPECT_EQ(document["balanced"]["form"], "legs");
    ASSERT_EQ(document["positions"].size(), 3u);
    for (const ExportJson& position : document["positions"]) {
        EXPECT_TRUE(position.contains("cm_gain_db"));
        EXPECT_FALSE(position.contains("cmrr_p95_db"));
    }
}

// Zcm per leg is the one given, or half the load; with nothing across the output and none
// given it is infinite, null in JSON.
TEST(BalancedTexts, TheCommonModeImpedanceIsNullInJsonWhereInfinite) {
    struct Case {
        std::optional<long double> loadOhm;
        std::optional<long double> commonModeOhm;
        std::optional<double> written;
    };
    for (const Case& c : {Case{100000, std::nullopt, 50000}, Case{100000, 60000.5L, 60000.5},
                          Case{std::nullopt, std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.written.value_or(-1));
        Design design = balancedLadder("h");
        design.loadOhm = c.loadOhm;
        if (c.commonModeOhm) {
            design.parameters.set(network::kCommonModeParameter, *c.commonModeOhm);
        }
        const Worked h(design);
        ASSERT_TRUE(h.worked.complete()) << h.worked.failure();
        const KindTexts& texts = h.worked.kind->texts;
        const ExportJson document = ExportJson::parse(
            withBalancedFields(texts.json(h.exported, kindView(h.worked), std::nullopt), h.worked));
        EXPECT_EQ(document["balanced"]["form"], "h");
        if (c.written) {
            EXPECT_EQ(document["balanced"]["common_mode_ohm"], *c.written);
        } else {
            EXPECT_TRUE(document["balanced"]["common_mode_ohm"].is_null());
        }
    }
}

// With the Monte Carlo in, cmrr_p95_db follows cm_gain_db in CSV and JSON.
TEST(BalancedTexts, AddTheCmrrOnceTheMonteCarloIsIn) {
    Design design = balancedLadder();
    design.tolerancePercent = 1;
    design.trials = 200;
    Worked legs(design);
    ASSERT_TRUE(legs.worked.complete()) << legs.worked.failure();
    ToleranceAnalysis analysis = runMonteCarlo(legs.worked, 1);
    addMatching(legs.worked, std::move(analysis.taps));
    const KindTexts& texts = legs.worked.kind->texts;
    const WorkedDesign kind = kindView(legs.worked);
    const std::vector<std::string> lines =
        linesOf(withBalancedColumns(texts.csv(legs.exported, kind), legs.worked));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].ends_with(",cm_gain_db,cmrr_p95_db")) << lines[0];
    const ExportJson document = ExportJson::parse(
        withBalancedFields(texts.json(legs.exported, kind, std::nullopt), legs.worked));
    for (const ExportJson& position : document["positions"]) {
        EXPECT_TRUE(position.contains("cmrr_p95_db"));
    }
}

// A kind's text that is no table of the positions (a message) is left as it is.
TEST(BalancedTexts, LeaveATextThatIsNoTableOfThePositionsAsItIs) {
    const Worked legs(balancedLadder());
    ASSERT_TRUE(legs.worked.complete()) << legs.worked.failure();
    EXPECT_EQ(withBalancedColumns("the run failed\n", legs.worked), "the run failed\n");
}

} // namespace
} // namespace stepatt::design
