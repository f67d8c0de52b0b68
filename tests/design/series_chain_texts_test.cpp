// SPDX-License-Identifier: GPL-3.0-or-later
// The series chain's texts of a chain of three resistors worked by hand: the report's lines,
// and its run as the CSV and JSON writer takes it.
#include "calc/design/design_kinds.h"
#include "calc/design/export_numbers.h"
#include "calc/design/series_chain_texts.h"
#include "calc/network/shared_parameters.h"
#include "design_fixtures.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace stepatt::design {
namespace {

using test::Worked;

long double db(long double ratio) {
    return 20.0L * std::log10(ratio);
}

// 20 kOhm tapped at 0, 6 and 12 dB in E24, placed from the ground end, each resistor making
// up for those below it as built: 20 k x 0.251189 = 5023.77 -> 5k1; 20 k x 0.501187 - 5k1 =
// 4923.74 -> 5k1; 20 k - 10k2 = 9800 -> 10 k; 20k2 in all.
Design threeResistors() {
    return Worked::tapsDesign("series", 20000, {0, 6, 12});
}

constexpr std::array<long double, 3> kStandardOhm{5100, 5100, 10000};
constexpr long double kFactTotalOhm = 20200;

TEST(SeriesChainTexts, AreTheSeriesChainsTexts) {
    EXPECT_EQ(&designKindNamed("series").texts, &seriesChainTexts());
}

// A line per resistor from the ground end (the ideal value, the series' value, its error, and
// its tap as built against the total asked for: 20 log10 of 5k1, 10k2 and 20k2 over 20 k), then
// the largest error and the total as built.
TEST(SeriesChainTexts, TheReportOfThreeResistorsWorkedByHand) {
    const Worked chain(threeResistors());
    ASSERT_TRUE(chain.worked.complete()) << chain.worked.failure();
    EXPECT_EQ(seriesChainTexts().report(chain.exported, chain.worked),
              "   5023.77;  E24:    5100.00,   1.52%;   -11.9dB\n"
              "   4923.74;  E24:    5100.00,   3.58%;    -5.8dB\n"
              "   9800.00;  E24:   10000.00,   2.04%;     0.1dB\n"
              "\n"
              "Max Error:   3.58%\n"
              "Fact Total:   20200.00\n");
}

// From a 600 Ohm source the top tap lies 20k2 / 20k8 below the source's open voltage.
TEST(SeriesChainTexts, TheReportGivesTheInsertionLossFromASource) {
    Design design = threeResistors();
    design.parameters.set(network::kSourceParameter, 600);
    const Worked chain(design);
    ASSERT_TRUE(chain.worked.complete()) << chain.worked.failure();
    const std::string report = seriesChainTexts().report(chain.exported, chain.worked);
    EXPECT_NE(report.find("Fact Total:   20200.00\nInsertion loss: 0.254 dB\n"), std::string::npos)
        << report;
}

// The run as the writer takes it: the rows, each tap's level with the resistors below it over
// the total as built, the largest error and the total; the insertion loss only from a source.
TEST(SeriesChainTexts, TheRunOfThreeResistorsAsTheWriterTakesIt) {
    const Worked chain(threeResistors());
    ASSERT_TRUE(chain.worked.complete()) << chain.worked.failure();
    const ChainExport run = chainExport(chain.exported, chain.worked);
    ASSERT_EQ(run.rows.size(), 3u);
    ASSERT_EQ(run.physics.size(), 3u);
    long double below = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(run.rows[i].standardOhm, kStandardOhm[i], 1e-9L);
        below += kStandardOhm[i];
        EXPECT_NEAR(run.physics[i].actualDb, db(below / kFactTotalOhm), 1e-12L);
        EXPECT_NEAR(run.physics[i].inputOhm, kFactTotalOhm, 1e-9L);
        EXPECT_NEAR(run.physics[i].outputOhm, below * (kFactTotalOhm - below) / kFactTotalOhm,
                    1e-9L);
    }
    ASSERT_TRUE(run.maxErrorPercent);
    EXPECT_NEAR(*run.maxErrorPercent, (5100 - 4923.744673L) / 4923.744673L * 100, 1e-6L);
    ASSERT_TRUE(run.factTotalOhm);
    EXPECT_NEAR(*run.factTotalOhm, kFactTotalOhm, 1e-9L);
    EXPECT_FALSE(run.insertionLossDb);
    EXPECT_FALSE(run.error);

    const ExportJson document = ExportJson::parse(
        seriesChainTexts().json(chain.exported, chain.worked, std::string("stopped")));
    EXPECT_EQ(document["rows"].size(), 3u);
    EXPECT_NEAR(document["fact_total_ohm"].get<double>(), 20200, 1e-9);
    EXPECT_EQ(document["error"], "stopped");
    const std::string csv = seriesChainTexts().csv(chain.exported, chain.worked);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), kCsvColumns);
}

} // namespace
} // namespace stepatt::design
