// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers the report tool writes, over every kind and output that has them: each CSV field
// and its JSON twin read back as the same double, bit for bit, each written in the shortest
// text that does (no text of fewer significant digits reads back as it).
#include "tests/support/csv_records.h"
#include "tests/tools/tool_run.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using test::CsvRow;
using test::readCsv;
using test::runTool;

struct Invocation {
    const char* name;
    std::vector<std::string> args;
    const char* rowsKey; // the JSON's list of the CSV's rows
    friend void PrintTo(const Invocation& c, std::ostream* out) { *out << c.name; }
};

std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The CSV field as a double, when it is a number whole.
std::optional<double> numberOf(const std::string& field) {
    double value = 0;
    const auto read = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || read.ec != std::errc{} || read.ptr != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

// Whether fewer significant digits than the field has would read back as the value.
bool hasADigitTooMany(const std::string& field, double value) {
    std::string digits;
    for (const char c : field.substr(0, field.find('e'))) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    for (int fewer = 1; fewer < static_cast<int>(digits.size()); ++fewer) {
        char text[40];
        const auto written =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, fewer);
        if (numberOf(std::string(text, written.ptr)) == value) {
            return true;
        }
    }
    return false;
}

class ToolNumbers : public ::testing::TestWithParam<Invocation> {};

TEST_P(ToolNumbers, CsvAndJsonReadBackAsTheSameDoubleInTheShortestText) {
    std::vector<std::string> csvArgs = GetParam().args;
    csvArgs.insert(csvArgs.begin(), "--csv");
    std::vector<std::string> jsonArgs = GetParam().args;
    jsonArgs.insert(jsonArgs.begin(), "--json");
    const test::ToolResult csv = runTool(csvArgs);
    const test::ToolResult json = runTool(jsonArgs);
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::vector<CsvRow> rows = readCsv(csv.out);
    const nlohmann::json document = nlohmann::json::parse(json.out);
    const nlohmann::json& items = document[GetParam().rowsKey];
    ASSERT_EQ(items.size() + 1, rows.size());
    int compared = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[0].size(); ++c) {
            const std::string& field = rows[r][c];
            const std::optional<double> number = numberOf(field);
            if (!number) {
                continue;
            }
            EXPECT_FALSE(hasADigitTooMany(field, *number)) << field;
            const nlohmann::json& twin = items[r - 1].value(rows[0][c], nlohmann::json());
            if (twin.is_number()) {
                EXPECT_EQ(bitsOf(twin.get<double>()), bitsOf(*number))
                    << rows[0][c] << " of row " << r << ": " << field << " vs " << twin.dump();
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ToolNumbers,
    ::testing::Values(
        Invocation{"SeriesChain", {"--e96", "--load", "47k", "100", "23", "2"}, "rows"},
        Invocation{"SeriesChainWithTheColumnsOfTheAnalysis",
                   {"--load", "10k", "--noise", "--capacitance", "100", "--tolerance", "1",
                    "--trials", "1000", "50", "24", "1.5"},
                   "rows"},
        Invocation{"Taps", {"--taps", "0,0.1,2.5,6,10,20", "47"}, "rows"},
        Invocation{"Shunt",
                   {"--kind", "shunt", "--impedance", "10k", "--load", "47k", "--source", "100",
                    "23", "2"},
                   "positions"},
        Invocation{"Ladder",
                   {"--kind", "ladder", "--impedance", "10k", "--rounding", "pair", "--tolerance",
                    "0.5", "--trials", "1000", "23", "2"},
                   "positions"},
        Invocation{"Relay",
                   {"--kind", "relay", "--impedance", "10k", "--sections", "6", "--step-db", "0.7",
                    "--contact", "0.1"},
                   "codes"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace stepatt
