// SPDX-License-Identifier: GPL-3.0-or-later
// The series chain's run as CSV and JSON: the rows' columns, the inputs' names and the
// numbers' texts.
#include "calc/design/chain_export.h"
#include "calc/design/export_numbers.h"
#include "calc/network/shared_parameters.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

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

// Every number is the shortest text that reads back as the value's double: a third of 1000
// ohms has the 16 digits a double holds, never the extended value's 19; a tenth of a dB is
// "-0.1". An open output is "inf" in CSV and null in JSON, which has no infinities.
TEST(ChainExportTable, WritesEachNumberAsTheShortestTextOfItsDouble) {
    ChainExport chain = failedChain();
    chain.error.reset();
    chain.rows = {{0, 1000.0L / 3, 330, -1, -0.1L, -0.1L}};
    chain.physics = {{-0.1L, std::numeric_limits<long double>::infinity(), 1000}};
    EXPECT_EQ(chainCsv(chain), "step,desired_ohm,standard_ohm,error_percent,target_db,tap_db,"
                               "actual_db,output_ohm,input_ohm\n"
                               "0,333.3333333333333,330,-1,-0.1,-0.1,-0.1,inf,1000\n");
    const std::string json = chainJson(chain);
    EXPECT_NE(json.find("\"desired_ohm\": 333.3333333333333,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"tap_db\": -0.1,"), std::string::npos) << json;
    EXPECT_TRUE(ExportJson::parse(json)["rows"][0]["output_ohm"].is_null());
}

// The inputs under their names: the equal steps as steps and the dB text, a list of taps as
// taps_db; the source, the capacitance and the tolerance's inputs only where given; the
// summary of a completed run, and an error only for a failed one.
TEST(ChainExportTable, NamesTheInputsAndTheSummary) {
    ChainExport chain = failedChain();
    chain.loadOhm = 47000;
    ExportJson document = ExportJson::parse(chainJson(chain));
    EXPECT_EQ(document["series"], "E24");
    EXPECT_EQ(document["total_ohm"], 1000);
    EXPECT_EQ(document["load_ohm"], 47000);
    EXPECT_EQ(document["law"].dump(), R"({"kind":"uniform","steps":2,"db_per_step_text":"6"})");
    EXPECT_EQ(document["decimal_mark"], ".");
    EXPECT_EQ(document["error"], "stopped");
    EXPECT_TRUE(document["max_error_percent"].is_null());
    EXPECT_TRUE(document["fact_total_ohm"].is_null());
    for (const char* absent : {"source_ohm", "capacitance_pf", "tolerance_percent", "trials",
                               "seed", "insertion_loss_db", "unbuyable_parts"}) {
        EXPECT_FALSE(document.contains(absent)) << absent;
    }

    chain.error.reset();
    chain.loadOhm.reset();
    chain.law = std::vector<long double>{0, 6};
    chain.parameters.set(network::kSourceParameter, 600);
    chain.capacitancePf = 220;
    chain.tolerance = ExportedTolerance{0.5L, 2000, 42, {}};
    chain.maxErrorPercent = 2;
    chain.factTotalOhm = 1010;
    chain.insertionLossDb = 0.25L;
    document = ExportJson::parse(chainJson(chain));
    EXPECT_TRUE(document["load_ohm"].is_null());
    EXPECT_EQ(document["law"].dump(), R"({"kind":"taps","taps_db":[0,6]})");
    EXPECT_EQ(document["source_ohm"], 600);
    EXPECT_EQ(document["capacitance_pf"], 220);
    EXPECT_EQ(document["tolerance_percent"], 0.5);
    EXPECT_EQ(document["trials"], 2000);
    EXPECT_EQ(document["seed"], 42);
    EXPECT_EQ(document["max_error_percent"], 2);
    EXPECT_EQ(document["fact_total_ohm"], 1010);
    EXPECT_EQ(document["insertion_loss_db"], 0.25);
    EXPECT_FALSE(document.contains("error"));
}

} // namespace
} // namespace stepatt::design
