// SPDX-License-Identifier: GPL-3.0-or-later
// The columns every network's table has after its own.
#include "calc/design/optional_columns.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

// Two positions' figures, the Monte Carlo's in for the first only.
WorkedDesign twoPositions() {
    WorkedDesign design;
    network::PositionFigures top;
    top.noiseUv = 0.25L;
    top.rolloffHz = 50000;
    network::PositionFigures bottom = top;
    bottom.rolloffHz.reset();
    design.analysis.positions = {top, bottom};
    design.tolerance = ToleranceSettings{};
    design.analysis.tolerance = {{-1.5L, -0.5L, 0.25L, 0.125L, std::nullopt}};
    return design;
}

struct OptionalCase {
    const char* name;
    bool noise;
    bool capacitance;
    bool tolerance;
    const char* csv;
    const char* json;
};

class OptionalColumns : public ::testing::TestWithParam<OptionalCase> {};

// noise_uv is in every JSON table and in CSV as asked; rolloff_hz with a capacitance; the
// tolerance's four with a tolerance, empty or null before the Monte Carlo's figures are in.
TEST_P(OptionalColumns, FollowWhatWasAskedFor) {
    const OptionalCase& c = GetParam();
    ExportInputs inputs;
    inputs.noise = c.noise;
    if (c.capacitance) {
        inputs.capacitancePf = 100;
    }
    WorkedDesign design = twoPositions();
    if (!c.tolerance) {
        design.tolerance.reset();
    }
    std::vector<ExportColumn> columns;
    addOptionalColumns(columns, inputs, design);
    EXPECT_EQ(csvTable(columns, 2), c.csv);
    EXPECT_EQ(jsonTable(columns, 2).dump(), c.json);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionalColumns,
    ::testing::Values(
        OptionalCase{"none", false, false, false, "\n\n\n",
                     R"([{"noise_uv":0.25},{"noise_uv":0.25}])"},
        OptionalCase{"noise", true, false, false, "noise_uv\n0.25\n0.25\n",
                     R"([{"noise_uv":0.25},{"noise_uv":0.25}])"},
        OptionalCase{
            "capacitance", false, true, false, "rolloff_hz\n50000\n\n",
            R"([{"noise_uv":0.25,"rolloff_hz":50000.0},{"noise_uv":0.25,"rolloff_hz":null}])"},
        OptionalCase{"tolerance", false, false, true,
                     "worst_low_db,worst_high_db,spread_p95_db,match_p95_db\n"
                     "-1.5,-0.5,0.25,0.125\n,,,\n",
                     R"([{"noise_uv":0.25,"worst_low_db":-1.5,"worst_high_db":-0.5,)"
                     R"("spread_p95_db":0.25,"match_p95_db":0.125},{"noise_uv":0.25,)"
                     R"("worst_low_db":null,"worst_high_db":null,"spread_p95_db":null,)"
                     R"("match_p95_db":null}])"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace stepatt::design
