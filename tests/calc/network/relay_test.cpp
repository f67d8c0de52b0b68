// SPDX-License-Identifier: GPL-3.0-or-later
// The relay attenuator: a two-section design worked by hand, and the search of its values.
#include "calc/input_error.h"
#include "calc/network/network_analysis.h"
#include "calc/network/relay.h"
#include "calc/series_rounding.h"
#include "network_fixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace stepatt::network {
namespace {

using test::db;
using test::parallel;

NetworkInputs relayInputs(int sections, long double stepDb, long double z,
                          std::optional<long double> load, const SeriesTable& series = kE24Series) {
    NetworkInputs inputs;
    inputs.common.series = &series;
    inputs.common.loadOhm = load;
    inputs.parameters.set(kImpedanceParameter, z);
    inputs.parameters.set(kRelaySectionsParameter, sections);
    inputs.parameters.set(kRelayStepParameter, stepDb);
    return inputs;
}

// Two sections of 6 and 12 dB at 1 kOhm, no load, 1 Ohm contacts: k = 0.501187 and 0.251189.
TEST(RelayKind, TwoSectionsWorkedByHand) {
    NetworkInputs inputs = relayInputs(2, 6, 1000, std::nullopt);
    inputs.parameters.set(kRelayContactParameter, 1);
    const RelayNetwork relay(inputs);
    const long double k0 = std::pow(10.0L, -6.0L / 20);
    const long double k1 = std::pow(10.0L, -12.0L / 20);
    const std::vector<Part>& parts = relay.parts();
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_NEAR(parts[0].desiredOhm, 1000 * (1 - k0), 1e-9L);
    EXPECT_NEAR(parts[1].desiredOhm, 1000 * k0 / (1 - k0), 1e-9L);
    EXPECT_NEAR(parts[2].desiredOhm, 1000 * (1 - k1), 1e-9L);
    EXPECT_NEAR(parts[3].desiredOhm, 1000 * k1 / (1 - k1), 1e-9L);
    EXPECT_EQ(parts[4].name, "Rt");
    EXPECT_NEAR(parts[4].desiredOhm, 1000, 1e-9L);
    ASSERT_EQ(relay.positionCount(), 4u);

    // Code 3 (both in) worked through from the load end with the standard values.
    const std::vector<long double> v = relay.standardOhm();
    long double z = v[4];
    long double g = 1;
    const long double sh1 = parallel(v[3] + 1, z);
    g *= sh1 / (v[2] + sh1);
    z = v[2] + sh1;
    const long double sh0 = parallel(v[1] + 1, z);
    g *= sh0 / (v[0] + sh0);
    z = v[0] + sh0;
    const Level both = relay.evaluate(3, v, {std::nullopt, 50});
    EXPECT_NEAR(both.actualDb, db(g * z / (z + 50)), 1e-12L);
    EXPECT_NEAR(both.inputOhm, z, 1e-9L);
    const long double out =
        parallel(parallel(v[3] + 1, v[2] + parallel(v[1] + 1, v[0] + 50)), v[4]);
    EXPECT_NEAR(both.outputOhm, out, 1e-9L);

    // Code 0: both bypassed through their contacts.
    const Level none = relay.evaluate(0, v, {std::nullopt, 50});
    const long double input = v[4] + 2;
    EXPECT_NEAR(none.actualDb, db(v[4] / input * input / (input + 50)), 1e-12L);
    EXPECT_NEAR(none.outputOhm, parallel(52, v[4]), 1e-9L);
    EXPECT_NEAR(relay.lawDb(3), 18, 1e-15L);
}

TEST(RelayKind, TheTerminationIsDesignedForTheLoadAndALowLoadIsRefused) {
    const RelayNetwork relay(relayInputs(3, 1, 10000, 47000.0L));
    // The termination in parallel with the load has to make 10000 Ohm: 12702.7 across 47000 does.
    // A load equal to the impedance would bring the divisor of this formula to zero, hence the
    // refusal below.
    EXPECT_NEAR(relay.parts().back().desiredOhm, 10000.0L * 47000 / 37000, 1e-8L);
    EXPECT_THROW(RelayNetwork(relayInputs(3, 1, 10000, 10000.0L)), InputError);
    EXPECT_THROW(RelayNetwork(relayInputs(0, 1, 10000, 47000.0L)), InputError);
    // Ten sections are accepted by the coordinate search test below, so eleven is the first count
    // past the upper bound.
    EXPECT_THROW(RelayNetwork(relayInputs(11, 1, 10000, 47000.0L)), InputError);
    EXPECT_THROW(RelayNetwork(relayInputs(3, 0.01L, 10000, 47000.0L)), InputError);
}

// The worst |deviation| over every code, in extended, for any values of the parts.
long double worstDeviation(const RelayNetwork& relay, const std::vector<long double>& values,
                           const Surroundings& surroundings) {
    const std::vector<Level> levels = relay.levels(values, surroundings);
    long double worst = 0;
    // Code 0 is the reference that the other codes are measured from, so the loss it shares with
    // them does not count as deviation.
    for (std::size_t code = 1; code < levels.size(); ++code) {
        worst = std::max(
            worst, std::fabs(levels[code].actualDb - (levels[0].actualDb - relay.lawDb(code))));
    }
    return worst;
}

// Every combination of the neighbours, tried one by one in extended: the optimum.
long double optimum(const RelayNetwork& nearest, const SeriesTable& series,
                    const Surroundings& surroundings) {
    // The termination is not varied: its entry keeps the standard value of the nearest design
    // through all combinations.
    std::vector<long double> values = nearest.standardOhm();
    const int sections = nearest.sections();
    long double best = std::numeric_limits<long double>::infinity();
    // Two bits a section make 4 to the power of sections combinations: 256 for four sections, 1024
    // for five.
    for (std::uint32_t combination = 0; combination < (1u << (2 * sections)); ++combination) {
        for (int s = 0; s < sections; ++s) {
            const SeriesNeighbours rs =
                seriesNeighbours(nearest.parts()[nearest.seriesPart(s)].desiredOhm, series);
            const SeriesNeighbours rp =
                seriesNeighbours(nearest.parts()[nearest.shuntPart(s)].desiredOhm, series);
            // The upper bit of a pair picks the series part and the lower the shunt. With two
            // sections, combination 6 takes the shunt above and the series below in section 1, and
            // the reverse in section 0.
            values[nearest.seriesPart(s)] = (combination >> (2 * s + 1)) & 1 ? rs.above : rs.below;
            values[nearest.shuntPart(s)] = (combination >> (2 * s)) & 1 ? rp.above : rp.below;
        }
        best = std::min(best, worstDeviation(nearest, values, surroundings));
    }
    return best;
}

TEST(RelaySearch, FindsTheOptimumOfSmallDesignsAndNeverDoesWorseThanNearest) {
    std::mt19937_64 random(11);
    const std::array<const SeriesTable*, 4> series{&kE12Series, &kE24Series, &kE48Series,
                                                   &kE96Series};
    for (int trial = 0; trial < 24; ++trial) {
        const int sections = 1 + static_cast<int>(random() % 4);
        const long double step = 0.05L * static_cast<long double>(1 + random() % 40);
        const long double z = std::pow(10.0L, 2 + static_cast<long double>(random() % 300) / 100);
        const std::optional<long double> load =
            random() % 3 == 0 ? std::nullopt : std::optional(z * (2 + random() % 20));
        const SeriesTable& table = *series[random() % series.size()];
        NetworkInputs inputs = relayInputs(sections, step, z, load, table);
        inputs.parameters.set(kSourceParameter, random() % 2 ? 0 : 100);
        inputs.parameters.set(kRelayContactParameter, random() % 2 ? 0 : 0.05L);
        const Surroundings surroundings{load, sourceOhmOf(inputs)};
        const RelayNetwork nearest(inputs);
        inputs.parameters.setChoice(kRoundingParameter, roundingName(Rounding::Search));
        const RelayNetwork searched(inputs);
        ASSERT_TRUE(searched.search().has_value());
        const RelayNetwork::SearchReport& report = *searched.search();
        EXPECT_TRUE(report.exhaustive);
        EXPECT_NEAR(report.nearestWorstDb,
                    worstDeviation(nearest, nearest.standardOhm(), surroundings), 1e-15L);
        EXPECT_LE(report.chosenWorstDb, report.nearestWorstDb) << trial;
        EXPECT_NEAR(report.chosenWorstDb,
                    worstDeviation(searched, searched.standardOhm(), surroundings), 1e-15L);
        EXPECT_NEAR(report.chosenWorstDb, optimum(nearest, table, surroundings), 1e-9L) << trial;
    }
}

// The search's every evaluation starts from the load end afresh: with contacts of some ohms, a
// start that kept the contacts of the evaluation before would drift with every combination and
// miss the optimum.
TEST(RelaySearch, FindsTheOptimumWithTheContactsOfEveryCombination) {
    for (const long double contact : {0.2L, 1.0L, 5.0L}) {
        NetworkInputs inputs = relayInputs(5, 0.5L, 10000, std::nullopt, kE96Series);
        inputs.parameters.set(kRelayContactParameter, contact);
        const RelayNetwork nearest(inputs);
        inputs.parameters.setChoice(kRoundingParameter, roundingName(Rounding::Search));
        const RelayNetwork searched(inputs);
        EXPECT_NEAR(searched.search()->chosenWorstDb,
                    optimum(nearest, kE96Series, {std::nullopt, 0}), 1e-9L)
            << contact;
    }
}

// Beyond eight sections the coordinate search still never does worse than the nearest values.
TEST(RelaySearch, TheCoordinateSearchOfTenSections) {
    NetworkInputs inputs = relayInputs(10, 0.25L, 10000, 47000.0L, kE96Series);
    inputs.parameters.setChoice(kRoundingParameter, roundingName(Rounding::Search));
    const RelayNetwork relay(inputs);
    ASSERT_TRUE(relay.search().has_value());
    EXPECT_FALSE(relay.search()->exhaustive);
    EXPECT_LE(relay.search()->chosenWorstDb, relay.search()->nearestWorstDb);
    EXPECT_EQ(relay.positionCount(), 1024u);
}

TEST(RelayKind, GainsInDoubleAgreeWithTheLevels) {
    NetworkInputs inputs = relayInputs(6, 1, 4700, 100000.0L, kE96Series);
    inputs.parameters.set(kRelayContactParameter, 0.1L);
    const RelayNetwork relay(inputs);
    const Surroundings surroundings{100000.0L, 220};
    const std::vector<long double> values = relay.standardOhm();
    const std::vector<double> doubles(values.begin(), values.end());
    std::vector<double> gains(relay.positionCount());
    relay.gains(doubles, surroundings, gains);
    const std::vector<Level> levels = relay.levels(values, surroundings);
    for (std::size_t code = 0; code < gains.size(); ++code) {
        EXPECT_NEAR(20 * std::log10(gains[code]), levels[code].actualDb, 1e-12) << code;
    }
}

// One section of 6 dB at 10 kΩ, no load, its 0.1 Ω contacts worn up to 10 Ω more. At code 0
// the input reaches Rt through the bypassing contact alone: the level is Rt / (Rt + c), lowest
// with c = 10.1 Ω. At code 1 the contact under Rp is the one that counts, highest at 10.1 Ω.
// The parts' tolerance is all but nil, so the contacts make the whole band.
TEST(RelayContacts, TheWorstCaseTakesEachClosedContactAnywhereInItsSpread) {
    NetworkInputs inputs = relayInputs(1, 6, 10000, std::nullopt);
    inputs.parameters.set(kRelayContactParameter, 0.1L);
    const RelayNetwork fresh(inputs);
    inputs.parameters.set(kRelayContactSpreadParameter, 10);
    const RelayNetwork worn(inputs);
    const Surroundings surroundings{std::nullopt, 0};
    const long double tolerance = 1e-12L;
    const std::vector<DbRange> unworn = fresh.worstCase(surroundings, tolerance);
    const std::vector<DbRange> band = worn.worstCase(surroundings, tolerance);
    const std::vector<long double> values = worn.standardOhm();
    const long double rs = values[0];
    const long double rp = values[1];
    const long double rt = values[2];
    EXPECT_NEAR(band[0].lowDb, db(rt / (rt + 10.1L)), 1e-9L);
    EXPECT_NEAR(band[0].highDb, db(rt / (rt + 0.1L)), 1e-9L);
    const auto codeOne = [&](long double under) {
        const long double across = parallel(rp + under, rt);
        return db(across / (rs + across));
    };
    EXPECT_NEAR(band[1].lowDb, codeOne(0.1L), 1e-9L);
    EXPECT_NEAR(band[1].highDb, codeOne(10.1L), 1e-9L);
    // Code 0 closes only the bypassing contact, code 1 only the one under Rp.
    EXPECT_LT(band[0].lowDb, unworn[0].lowDb - 1e-6L);
    EXPECT_EQ(band[0].highDb, unworn[0].highDb);
    EXPECT_EQ(band[1].lowDb, unworn[1].lowDb);
    EXPECT_GT(band[1].highDb, unworn[1].highDb + 1e-6L);
}

// Code 0's nominal level over its drawn one is (z + C') / (z + C), C the contacts it closes;
// the nearest-rank 95th percentile of its size follows from how C' is drawn. Without a
// spread the Monte Carlo draws the parts alone, as it always has.
TEST(RelayContacts, TheMonteCarloDrawsEachClosedContactWithinItsSpread) {
    NetworkInputs inputs = relayInputs(2, 6, 1000, std::nullopt);
    inputs.parameters.set(kRelayContactParameter, 0.1L);
    const RelayNetwork fresh(inputs);
    EXPECT_TRUE(fresh.drawnContacts().empty());
    inputs.parameters.set(kRelayContactSpreadParameter, 20);
    const RelayNetwork worn(inputs);
    ASSERT_EQ(worn.drawnContacts().size(), 4u);
    const Surroundings surroundings{std::nullopt, 0};
    const ToleranceSettings settings{1e-9L, 20000, 7};
    const ToleranceAnalysis spread = worn.monteCarlo(surroundings, settings, 2, {});
    ASSERT_EQ(spread.outcome, ToleranceOutcome::Complete);
    const long double z = worn.standardOhm()[4];
    // Two bypassing contacts in series at code 0: the sum of two uniform draws, whose 95th
    // percentile is 2s - s sqrt(2 x 0.05) above 2c.
    const long double worst = 2 * 20 - 20 * std::sqrt(0.1L);
    const long double expected = db((z + 0.2L + worst) / (z + 0.2L));
    EXPECT_NEAR(spread.taps[0].spreadP95Db, expected, 0.02L * expected);
    const ToleranceAnalysis unworn = fresh.monteCarlo(surroundings, settings, 2, {});
    EXPECT_LT(unworn.taps[0].spreadP95Db, 1e-6L);
    EXPECT_GT(spread.taps[0].matchP95Db, 10 * unworn.taps[0].matchP95Db);
}

} // namespace
} // namespace stepatt::network
