// SPDX-License-Identifier: GPL-3.0-or-later
// The check sheet: a 3-position series chain and a 2-section relay worked by hand, the shunt's
// open top, the ladder's mute, and the band without a tolerance.
#include "calc/design/check_sheet.h"
#include "calc/network/ladder.h"
#include "calc/network/relay.h"
#include "calc/network/series_chain.h"
#include "calc/network/shunt.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace stepatt::design {
namespace {

long double parallel(long double a, long double b) {
    return a * b / (a + b);
}

// Standard values as a builder reads them: extended holds 10 kΩ a hair above 10000.
std::vector<double> asDoubles(const std::vector<long double>& values) {
    return {values.begin(), values.end()};
}

// 1 kΩ in two steps of 3 dB on E24: the ideal 501.19, 206.76 and 292.05 Ω round to 510, 200
// and 300 Ω from the ground end, 1010 Ω in all.
TEST(CheckSheet, OfAThreePositionSeriesChainWorkedByHand) {
    RecalcInputs inputs;
    inputs.totalOhm = 1000;
    inputs.law = UniformLaw{2, "3"};
    inputs.series = &kE24Series;
    const network::SeriesChain chain(inputs);
    ASSERT_EQ(asDoubles(chain.standardOhm()), (std::vector<double>{510, 200, 300}));
    EXPECT_EQ(checkSheetCsv(checkSheet(chain, 1)),
              "position,between,expected_ohm,low_ohm,high_ohm\n"
              "1,in-gnd,1010,999.9,1020.1\n"
              "1,out-gnd,510,504.9,515.1\n"
              "1,in-out,500,495,505\n"
              "2,in-gnd,1010,999.9,1020.1\n"
              "2,out-gnd,710,702.9,717.1\n"
              "2,in-out,300,297,303\n"
              "3,in-gnd,1010,999.9,1020.1\n"
              "3,out-gnd,1010,999.9,1020.1\n"
              "3,in-out,0,0,0\n"
              ",R1: lug 1-gnd,510,504.9,515.1\n"
              ",R2: lug 2-lug 1,200,198,202\n"
              ",R3: lug 3-lug 2,300,297,303\n");
}

// Two sections of 3 and 6 dB at 10 kΩ, 0.1 Ω contacts: Rs1 = 3 k, Rp1 = 24 k, Rs2 = 5.1 k,
// Rp2 = 10 k, Rt = 10 k. At rest both contacts bypass their pads: the input reaches Rt through
// two contacts. K1 alone puts Rs1 in and Rp1 (with its contact) from s1 to ground, s1 reaching
// the output through K2's contact; K2 alone puts Rs2 from s1 (one contact from the input) to
// the output and Rp2 with its contact across Rt.
TEST(CheckSheet, OfATwoSectionRelayWorkedByHand) {
    network::NetworkInputs inputs;
    inputs.common.series = &kE24Series;
    inputs.parameters.set(network::kImpedanceParameter, 10000);
    inputs.parameters.set(network::kRelaySectionsParameter, 2);
    inputs.parameters.set(network::kRelayStepParameter, 3);
    inputs.parameters.set(network::kRelayContactParameter, 0.1L);
    const network::RelayNetwork relay(inputs);
    ASSERT_EQ(asDoubles(relay.standardOhm()),
              (std::vector<double>{3000, 24000, 5100, 10000, 10000}));
    const long double c = 0.1L;
    const auto expected = [&](long double t) {
        const long double rs1 = 3000 * (1 + t);
        const long double rp1 = 24000 * (1 + t);
        const long double rs2 = 5100 * (1 + t);
        const long double rp2 = 10000 * (1 + t);
        const long double rt = 10000 * (1 + t);
        return std::vector<long double>{c + c + rt,
                                        rt,
                                        c + c, // at rest
                                        rs1 + parallel(rp1 + c, c + rt),
                                        parallel(rt, c + rp1 + c),
                                        rs1 + parallel(c, rp1 + c + rt), // K1 powered
                                        c + rs2 + parallel(rp2 + c, rt),
                                        parallel(rp2 + c, rt),
                                        c + rs2}; // K2 powered
    };
    const CheckSheet sheet = checkSheet(relay, 1);
    ASSERT_EQ(sheet.readings.size(), 9u);
    const std::vector<long double> nominal = expected(0);
    const std::vector<long double> low = expected(-0.01L);
    const std::vector<long double> high = expected(0.01L);
    for (std::size_t i = 0; i < sheet.readings.size(); ++i) {
        const CheckReading& reading = sheet.readings[i];
        SCOPED_TRACE(reading.setting + " " + reading.between);
        ASSERT_TRUE(reading.expectedOhm && reading.lowOhm && reading.highOhm);
        EXPECT_NEAR(*reading.expectedOhm, nominal[i], 1e-12L * nominal[i]);
        EXPECT_NEAR(*reading.lowOhm, low[i], 1e-12L * nominal[i]);
        EXPECT_NEAR(*reading.highOhm, high[i], 1e-12L * nominal[i]);
    }
    EXPECT_EQ(sheet.readings[0].setting, "at rest (code 0)");
    EXPECT_EQ(sheet.readings[3].setting, "K1 powered (code 1)");
    EXPECT_EQ(sheet.readings[6].setting, "K2 powered (code 2)");
    EXPECT_EQ(sheet.readings[6].positionNumber, 2);
    const std::string csv = checkSheetCsv(sheet);
    EXPECT_TRUE(csv.starts_with("position,between,expected_ohm,low_ohm,high_ohm\n"
                                "0,in-gnd,10000.2,9900.2,10100.2\n"
                                "0,out-gnd,10000,9900,10100\n"
                                "0,in-out,0.2,0.2,0.2\n"))
        << csv;
}

network::NetworkInputs rotaryInputs(bool mute) {
    static const std::vector<long double> kTaps{0, 6, 20};
    network::NetworkInputs inputs;
    inputs.common.law = TapLaw{kTaps};
    inputs.common.series = &kE24Series;
    inputs.parameters.set(network::kImpedanceParameter, 10000);
    inputs.parameters.set(network::kMuteParameter, mute);
    return inputs;
}

TEST(CheckSheet, WritesTheShuntsOpenTopAsOpenAndNull) {
    const network::ShuntNetwork shunt(rotaryInputs(false));
    const CheckSheet sheet = checkSheet(shunt, 2);
    const std::string csv = checkSheetCsv(sheet);
    EXPECT_NE(csv.find("\n3,in-gnd,open,open,open\n3,out-gnd,open,open,open\n3,in-out,10000,9800,"
                       "10200\n"),
              std::string::npos)
        << csv;
    const nlohmann::json json = nlohmann::json::parse(checkSheetJson(sheet));
    EXPECT_EQ(json["tolerance_percent"], 2);
    EXPECT_EQ(json["tolerance_given"], true);
    const nlohmann::json& top = json["readings"][6];
    EXPECT_EQ(top["position"], 3);
    EXPECT_EQ(top["between"], "in-gnd");
    EXPECT_TRUE(top["expected_ohm"].is_null());
    EXPECT_TRUE(top["low_ohm"].is_null());
    EXPECT_TRUE(top["high_ohm"].is_null());
    EXPECT_EQ(json["readings"][8]["expected_ohm"], 10000);
    // Below the top: Rser + Rsh, Rsh and Rser, each position's own shunt.
    for (std::size_t position = 0; position < 2; ++position) {
        const long double rsh = shunt.parts()[position + 1].standardOhm;
        EXPECT_EQ(sheet.readings[3 * position].expectedOhm, shunt.parts()[0].standardOhm + rsh);
        EXPECT_EQ(sheet.readings[3 * position + 1].expectedOhm, rsh);
    }
}

TEST(CheckSheet, ReadsTheLaddersMuteAsAWireAcrossTheOutput) {
    const network::LadderNetwork ladder(rotaryInputs(true));
    const CheckSheet sheet = checkSheet(ladder, std::nullopt);
    ASSERT_EQ(sheet.readings.size(), 4u * 3);
    EXPECT_EQ(sheet.readings[0].expectedOhm, ladder.armOhm(0, network::Arm::Series));
    EXPECT_EQ(sheet.readings[1].expectedOhm, 0);
    EXPECT_EQ(sheet.readings[1].highOhm, 0);
    EXPECT_EQ(sheet.readings[2].expectedOhm, ladder.armOhm(0, network::Arm::Series));
    // The top: a wire for Rs, so the output reads as the input.
    EXPECT_EQ(sheet.readings[9].expectedOhm, sheet.readings[10].expectedOhm);
    EXPECT_EQ(sheet.readings[11].expectedOhm, 0);
}

TEST(CheckSheet, TakesABandOfOnePercentWithoutATolerance) {
    const network::ShuntNetwork shunt(rotaryInputs(false));
    const CheckSheet sheet = checkSheet(shunt, std::nullopt);
    EXPECT_FALSE(sheet.toleranceGiven);
    EXPECT_EQ(sheet.tolerancePercent, kCheckTolerancePercentWithoutOne);
    const long double rser = shunt.parts()[0].standardOhm;
    EXPECT_EQ(sheet.readings[2].lowOhm, rser * 0.99L);
    EXPECT_EQ(sheet.readings[2].highOhm, rser * 1.01L);
}

TEST(CheckSheet, OfAnUnfinishedChainHasNoReadings) {
    RecalcInputs inputs;
    inputs.totalOhm = 1000;
    inputs.law = UniformLaw{2, "x"};
    inputs.series = &kE24Series;
    const network::SeriesChain chain(inputs);
    ASSERT_FALSE(chain.complete());
    EXPECT_TRUE(checkSheet(chain, 1).readings.empty());
    EXPECT_EQ(checkSheetCsv(checkSheet(chain, 1)),
              "position,between,expected_ohm,low_ohm,high_ohm\n");
}

} // namespace
} // namespace stepatt::design
