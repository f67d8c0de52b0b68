// SPDX-License-Identifier: GPL-3.0-or-later
// The assignment sheet: its CSV read back by libcsv, its JSON by nlohmann, its text's last
// line, and the order of its lines for a part that serves every position.
#include "calc/design/export_numbers.h"
#include "calc/matching/match_sheet.h"
#include "calc/text/number_text.h"
#include "tests/calc/matching/matching_fixtures.h"
#include "tests/support/csv_records.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stepatt::matching {
namespace {

using stepatt::test::CsvRow;
using stepatt::test::readCsv;
using test::measuredBatch;
using test::TestDesign;

// A shunt attenuator of three positions matched from a batch whose labels need quoting.
struct ShuntSheet {
    // Members are initialised in the order they are declared, and each one here uses those above
    // it: the network comes from the design, the list from the network, the matching from all
    // three. Reordering them would read members not yet built.
    TestDesign design{.kind = network::findKind("shunt"), .taps = {0, 6, 12}, .impedanceOhm = 4700};
    std::unique_ptr<network::Network> network = design.design();
    // Three candidates for the two slots of each part, so that spares are left over for the sheet
    // to list.
    std::vector<MeasuredPart> list = labelled(measuredBatch(*network, 3, 0.01L, 9));
    Matching matching = std::get<Matching>(matchParts(*network, design.surroundings(), list, {}));

    static std::vector<MeasuredPart> labelled(std::vector<MeasuredPart> list) {
        // Holds both a comma and double quotes. In CSV the field has to be quoted and its inner
        // quotes doubled, or the row would split into too many fields.
        list[0].label = "bag 1, \"red\"";
        return list;
    }
};

TEST(MatchSheet, LinesGoByNumberWithThePartsOfEveryPositionFirst) {
    const ShuntSheet sheet;
    const std::vector<SheetRow> rows = sheetRows(*sheet.network, sheet.matching);
    // Rser and two shunts (the top has none), three positions, two channels.
    ASSERT_EQ(rows.size(), 2u * (3 + 3));
    // No number means the part serves all positions. An empty `std::optional` orders before any
    // value, so the ascending check below also requires such lines to come first.
    EXPECT_EQ(rows[0].number, std::nullopt);
    EXPECT_EQ(sheet.network->parts()[*rows[0].part].name, "Rser");
    EXPECT_EQ(rows[1].channel, 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LE(rows[i - 1].number, rows[i].number);
    }
    // Position 1: its shunt in each channel, then its levels.
    EXPECT_EQ(rows[2].number, 1);
    EXPECT_TRUE(rows[2].part && rows[3].part && rows[4].position && rows[5].position);
    // Channels count from 0 in the rows but from 1 in the CSV, which is why the CSV test adds one.
    EXPECT_EQ(rows[4].channel, 0);
}

// Every part named by its label and its line in the list, then the parts left over.
TEST(MatchSheet, CsvReadsBackWithEveryPartAndLevel) {
    const ShuntSheet sheet;
    const std::vector<CsvRow> rows = readCsv(sheetCsv(*sheet.network, sheet.list, sheet.matching));
    const std::vector<SheetRow> lines = sheetRows(*sheet.network, sheet.matching);
    const std::size_t leftOver =
        sheet.matching.spares.size() + sheet.matching.outOfTolerance.size();
    // Without a spare the last loop of this test would have nothing to check.
    ASSERT_GT(sheet.matching.spares.size(), 0u);
    ASSERT_EQ(rows.size(), 1 + 2u * (3 + 3) + leftOver);
    EXPECT_EQ(rows[0], (CsvRow{"position", "channel", "role", "nominal_ohm", "label", "line",
                               "measured_ohm", "level_db", "mismatch_db", "deviation_db"}));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CsvRow& row = rows[i + 1];
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[1], std::to_string(lines[i].channel + 1));
        if (lines[i].part) {
            const MeasuredPart& part = sheet.list[*lines[i].measured];
            EXPECT_EQ(row[4], part.label);
            EXPECT_EQ(row[5], std::to_string(part.line));
            // Compared exactly as doubles: the text must carry enough digits to read back as the
            // same double, though the part itself holds a long double.
            EXPECT_EQ(std::stod(row[6]), static_cast<double>(part.measuredOhm));
            EXPECT_EQ(row[7], "");
        } else {
            const PositionMatch& position = sheet.matching.positions[*lines[i].position];
            EXPECT_EQ(std::stod(row[7]), static_cast<double>(position.levelDb[lines[i].channel]));
            EXPECT_EQ(std::stod(row[8]), static_cast<double>(position.mismatchDb));
            EXPECT_EQ(row[2], "");
        }
    }
    for (std::size_t i = 0; i < sheet.matching.spares.size(); ++i) {
        // Skips the header and the assignment lines, so the spares must follow directly, in the
        // order the matching lists them.
        const CsvRow& row = rows[1 + lines.size() + i];
        const MeasuredPart& part = sheet.list[sheet.matching.spares[i]];
        EXPECT_EQ(row,
                  (CsvRow{"", "", "spare", csvNumber(part.nominalOhm), part.label,
                          std::to_string(part.line), csvNumber(part.measuredOhm), "", "", ""}));
    }
}

TEST(MatchSheet, TheScreensRowsEndWithTheSparesThenThePartsSetAside) {
    Matching matching = ShuntSheet().matching;
    // Makes a part set aside out of the last spare. It is copied before `pop_back` removes it, so
    // the total stays the same and the part appears in only one group.
    matching.outOfTolerance = {matching.spares.back()};
    matching.spares.pop_back();
    const std::vector<SheetRow> rows = leftOverRows(matching);
    ASSERT_EQ(rows.size(), matching.spares.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i].leftOver());
        // Only the last row may carry the mark, since exactly one part was moved.
        EXPECT_EQ(rows[i].setAside, i == matching.spares.size());
        EXPECT_EQ(*rows[i].measured,
                  i < matching.spares.size() ? matching.spares[i] : matching.outOfTolerance[0]);
    }
}

TEST(MatchSheet, JsonHoldsTheSummaryWithTheGain) {
    const ShuntSheet sheet;
    const nlohmann::json json =
        nlohmann::json::parse(sheetJson(*sheet.network, sheet.list, sheet.matching, {0.15L, 1}));
    EXPECT_EQ(json["channels"], 2);
    EXPECT_EQ(json["rows"].size(), 2u * (3 + 3));
    EXPECT_EQ(json["positions"].size(), 3u);
    EXPECT_EQ(json["spares"].size(), sheet.matching.spares.size());
    const nlohmann::json& summary = json["summary"];
    const auto matched = static_cast<double>(sheet.matching.score.worstMismatchDb);
    // The gain is measured from this figure: with 0.05 dB matched against 0.15 dB random, the
    // difference is 0.10 dB and the ratio 3. The two derived figures are allowed a few units of
    // rounding, the two they come from none.
    EXPECT_EQ(summary["worst_mismatch_db"], matched);
    EXPECT_EQ(summary["random_match_db"], 0.15);
    EXPECT_DOUBLE_EQ(summary["gain_db"].get<double>(), 0.15 - matched);
    EXPECT_DOUBLE_EQ(summary["gain_ratio"].get<double>(), 0.15 / matched);
    EXPECT_EQ(json["rows"][0]["part"], "Rser");
    // A part that serves all positions has JSON null here, not 0 or a missing text.
    EXPECT_EQ(json["rows"][0]["position"], nullptr);
}

TEST(MatchSheet, TextEndsWithTheMatchedAndTheRandomFigures) {
    const ShuntSheet sheet;
    const std::string text =
        sheetText(*sheet.network, sheet.list, sheet.matching, {0.1414L, 1}, ",");
    // Built with the same three decimals and the same separator as the sheet; 0.1414 accordingly
    // appears as 0,141.
    const std::string matched = FixedText(sheet.matching.score.worstMismatchDb, 3, ",");
    EXPECT_TRUE(text.ends_with("\nMatched: worst " + matched +
                               " dB between channels (random parts: 0,141 dB at 95 %)\n"))
        << text;
    // With no random figure given, the line says so in words instead of printing a number.
    EXPECT_TRUE(sheetText(*sheet.network, sheet.list, sheet.matching, {}, ".")
                    .ends_with("between channels (random parts: not known)\n"));
}

} // namespace
} // namespace stepatt::matching
