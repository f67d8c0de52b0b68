// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the kinds on a rotary switch but the series chain, of small designs worked by
// hand: the table of positions in CSV, the JSON's inputs, positions, parts and summary, and
// the report's table.
#include "calc/design/design_kinds.h"
#include "calc/design/export_numbers.h"
#include "calc/design/rotary_texts.h"
#include "design_fixtures.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

using test::Worked;

long double db(long double ratio) {
    return 20.0L * std::log10(ratio);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) {
        fields.push_back(field);
    }
    return fields;
}

TEST(RotaryTexts, AreTheTextsOfTheShuntAndTheLadder) {
    EXPECT_EQ(&designKindNamed("shunt").texts, &rotaryTexts());
    EXPECT_EQ(&designKindNamed("ladder").texts, &rotaryTexts());
}

// A ladder of 10 kOhm, 20 dB below its top, E24, nothing across the output: position 1 has
// Rs = 10 k x (1 - 0.1) = 9 k -> 9k1 and Rp = 0.1 x 10 k = 1 k, so 1 k / 10k1 of the input and
// 1 k || 9k1 at the output; the top a wire for Rs and Rp = 10 k, the input itself.
TEST(RotaryTexts, TheLaddersTableHasItsArmsAtEveryPosition) {
    const Worked ladder("ladder", 10000, {0, 20});
    ASSERT_TRUE(ladder.worked.complete()) << ladder.worked.failure();
    const std::vector<std::string> lines =
        linesOf(rotaryTexts().csv(ladder.exported, ladder.worked));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "position,target_db,actual_db,deviation_db,input_ohm,output_ohm,"
                        "series_ohm,shunt_ohm");
    const std::vector<std::string> deep = fieldsOf(lines[1]);
    ASSERT_EQ(deep.size(), 8u);
    const long double actualDb = db(1000.0L / 10100);
    const std::array<long double, 8> expected{
        1, -20, actualDb, actualDb + 20, 10100, 1000.0L * 9100 / 10100, 9100, 1000};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(std::strtold(deep[i].c_str(), nullptr), expected[i], 1e-9L);
    }
    EXPECT_EQ(lines[2], "2,0,0,0,10000,0,0,10000");
}

// A shunt of 1 kOhm, 20 dB below its top, E24, nothing across the output: Rser = 1 k and at
// position 1 a shunt of X = 0.1 x 1 k / 0.9 = 111.1 -> 110, so 110 / 1110 of the input; the top
// open, its input infinite (null in JSON) and its shunt none.
TEST(RotaryTexts, TheShuntsJsonHasItsInputsPositionsPartsAndSummary) {
    const Worked shunt("shunt", 1000, {0, 20});
    ASSERT_TRUE(shunt.worked.complete()) << shunt.worked.failure();
    const ExportJson document =
        ExportJson::parse(rotaryTexts().json(shunt.exported, shunt.worked, std::nullopt));
    EXPECT_EQ(document["kind"], "shunt");
    EXPECT_EQ(document["series"], "E24");
    EXPECT_EQ(document["impedance_ohm"], 1000);
    EXPECT_TRUE(document["load_ohm"].is_null());
    EXPECT_EQ(document["source_ohm"], 0);
    EXPECT_EQ(document["law"].dump(), R"({"kind":"taps","taps_db":[0,20]})");
    EXPECT_EQ(document["mute"], false);
    EXPECT_EQ(document["rounding"], "nearest");
    EXPECT_FALSE(document.contains("error"));

    const ExportJson& positions = document["positions"];
    ASSERT_EQ(positions.size(), 2u);
    const long double actualDb = db(110.0L / 1110);
    EXPECT_EQ(positions[0]["position"], 1);
    EXPECT_NEAR(positions[0]["actual_db"].get<double>(), actualDb, 1e-12);
    EXPECT_NEAR(positions[0]["deviation_db"].get<double>(), actualDb + 20, 1e-12);
    EXPECT_NEAR(positions[0]["input_ohm"].get<double>(), 1110, 1e-9);
    EXPECT_NEAR(positions[0]["output_ohm"].get<double>(), 110.0 * 1000 / 1110, 1e-9);
    EXPECT_EQ(positions[0]["series_ohm"], 1000);
    EXPECT_EQ(positions[0]["shunt_ohm"], 110);
    EXPECT_TRUE(positions[1]["input_ohm"].is_null());
    EXPECT_EQ(positions[1]["output_ohm"], 1000);
    EXPECT_TRUE(positions[1]["shunt_ohm"].is_null());

    const ExportJson& parts = document["parts"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]["part"], "Rser");
    EXPECT_EQ(parts[0]["role"], "series");
    EXPECT_TRUE(parts[0]["position"].is_null());
    EXPECT_EQ(parts[1]["role"], "shunt");
    EXPECT_EQ(parts[1]["position"], 1);
    EXPECT_NEAR(parts[1]["desired_ohm"].get<double>(), 1000.0 / 9, 1e-9);
    EXPECT_EQ(parts[1]["standard_ohm"], 110);
    EXPECT_NEAR(parts[1]["error_percent"].get<double>(), (110 - 1000.0 / 9) / (1000.0 / 9) * 100,
                1e-9);

    const ExportJson& summary = document["summary"];
    EXPECT_EQ(summary["insertion_loss_db"], 0);
    EXPECT_NEAR(summary["max_deviation_db"].get<double>(), actualDb + 20, 1e-12);
    EXPECT_NEAR(summary["min_input_ohm"].get<double>(), 1110, 1e-9);
    EXPECT_TRUE(summary["max_input_ohm"].is_null());
    EXPECT_EQ(summary["max_output_ohm"], 1000);
    EXPECT_TRUE(summary.contains("switch"));
    EXPECT_FALSE(summary.contains("worst_low_db"));

    const ExportJson failed =
        ExportJson::parse(rotaryTexts().json(shunt.exported, shunt.worked, "stopped"));
    EXPECT_EQ(failed["error"], "stopped");
}

// The report's table: each figure right-aligned in its column, the levels to 3 decimals and the
// resistances to 1; an infinity as "inf", an arm that is open as "-".
TEST(RotaryTexts, TheShuntsReportTablesEachPositionInItsColumns) {
    const Worked shunt("shunt", 1000, {0, 20});
    ASSERT_TRUE(shunt.worked.complete()) << shunt.worked.failure();
    const std::vector<std::string> lines =
        linesOf(rotaryTexts().report(shunt.exported, shunt.worked));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Position  Target dB  Actual dB  Deviation  Input Ω  Output Ω  Series Ω  "
                        "Shunt Ω");
    EXPECT_EQ(lines[1], "       1    -20.000    -20.079     -0.079   1110.0      99.1    1000.0"
                        "    110.0");
    EXPECT_EQ(lines[2], "       2      0.000      0.000      0.000      inf    1000.0    1000.0"
                        "        -");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Insertion loss: 0.000 dB");
    EXPECT_EQ(lines[5], "Largest deviation: -0.079 dB");
}

} // namespace
} // namespace stepatt::design
