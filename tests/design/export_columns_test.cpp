// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of the exports' tables: a column's name and its writers in each format, and
// the chain's rows written through it.
#include "calc/design/chain_export.h"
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

ChainExport failedChain() {
    ChainExport chain;
    chain.series = "E24";
    chain.totalOhm = 1000;
    chain.law = ExportedUniformLaw{2, "6"};
    chain.rows = {{0, 500, 510, 2, -6, -6}};
    chain.error = "stopped";
    return chain;
}

// A failed run's rows have no figures of the finished chain: empty in CSV, null in JSON, where
// they have always come in the order input, output, actual.
TEST(ChainExportTable, AFailedRunsRowsLeaveTheFiguresOfTheFinishedChainEmpty) {
    ChainExport chain = failedChain();
    EXPECT_EQ(chainCsv(chain), "step,desired_ohm,standard_ohm,error_percent,target_db,tap_db,"
                               "actual_db,output_ohm,input_ohm\n0,500,510,2,-6,-6,,,\n");
    const ExportJson document = ExportJson::parse(chainJson(chain));
    EXPECT_EQ(document["rows"].dump(),
              R"([{"step":0,"desired_ohm":500,"standard_ohm":510,"error_percent":2,)"
              R"("target_db":-6,"tap_db":-6,"input_ohm":null,"output_ohm":null,)"
              R"("actual_db":null}])");
}

// The optional columns follow in their order, the tolerance's empty before its figures are in.
TEST(ChainExportTable, TheOptionalColumnsFollowAsAskedFor) {
    ChainExport chain = failedChain();
    chain.error.reset();
    chain.physics = {{-6.5L, 250, 1000}};
    chain.noiseUv = {0.5L};
    chain.rolloffHz = {std::nullopt};
    chain.noise = true;
    chain.capacitancePf = 100;
    chain.tolerance = ExportedTolerance{1, 100, 7, {}};
    EXPECT_EQ(chainCsv(chain), "step,desired_ohm,standard_ohm,error_percent,target_db,tap_db,"
                               "actual_db,output_ohm,input_ohm,noise_uv,rolloff_hz,worst_low_db,"
                               "worst_high_db,spread_p95_db,match_p95_db\n"
                               "0,500,510,2,-6,-6,-6.5,250,1000,0.5,,,,,\n");
    chain.tolerance->taps = {{-6.6L, -6.4L, 0.1L, 0.05L, std::nullopt}};
    const ExportJson row = ExportJson::parse(chainJson(chain))["rows"][0];
    EXPECT_EQ(row["actual_db"], -6.5);
    EXPECT_TRUE(row["rolloff_hz"].is_null());
    EXPECT_EQ(row["worst_low_db"], -6.6);
    EXPECT_EQ(row["match_p95_db"], 0.05);
    EXPECT_EQ(row.size(), 15u);
}

} // namespace
} // namespace stepatt::design
