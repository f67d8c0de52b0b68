// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of the exports' tables: a column's name and its writers in each format.
#include "calc/design/export_columns.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

// A column in one format only is left out of the other; the names head the CSV and key the
// JSON, in the columns' order.
TEST(ExportColumns, WriteEachFormatFromItsOwnWriters) {
    const std::vector<ExportColumn> columns{
        {"b", [](std::size_t row) { return std::to_string(row); },
         [](std::size_t row) { return ExportJson(row); }},
        {"csv_only", [](std::size_t) { return std::string("x"); }, nullptr},
        {"a", nullptr, [](std::size_t row) { return ExportJson(row * 10); }},
    };
    EXPECT_EQ(csvTable(columns, 2), "b,csv_only\n0,x\n1,x\n");
    EXPECT_EQ(jsonTable(columns, 2).dump(), R"([{"b":0,"a":0},{"b":1,"a":10}])");
    EXPECT_EQ(csvTable(columns, 0), "b,csv_only\n");
    EXPECT_EQ(jsonTable(columns, 0).dump(), "[]");
}

} // namespace
} // namespace stepatt::design
