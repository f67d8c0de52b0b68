// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_check.h"
#include "calc/design/design_inputs_export.h"
#include "calc/design/design_pipeline.h"
#include "calc/design/double_figures.h"
#include "calc/design/network_texts.h"
#include "calc/network/relay.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

// A value and whether doubleHolds should accept it.
struct HoldsCase {
    long double value;
    bool holds;
};

// Zero, the infinities and NaN lie outside the normal range but exist in a double as themselves,
// so they count as held. Half the least normal and 1e-320 would still be subnormal doubles, but
// with fewer significant bits, so they are refused. The last values need the wider exponent of an
// extended long double.
TEST(DoubleHolds, TakesTheNormalRangeAndTheFiguresThatStandForThemselves) {
    const long double least = std::numeric_limits<double>::min();
    const long double most = std::numeric_limits<double>::max();
    for (const auto& [value, holds] :
         {HoldsCase{0, true}, HoldsCase{-0.0L, true}, HoldsCase{INFINITY, true},
          HoldsCase{-INFINITY, true}, HoldsCase{NAN, true}, HoldsCase{least, true},
          HoldsCase{-most, true}, HoldsCase{most, true}, HoldsCase{least / 2, false},
          HoldsCase{1e-320L, false}, HoldsCase{most * 2, false}, HoldsCase{-1e-995L, false},
          HoldsCase{1e1004L, false}}) {
        EXPECT_EQ(doubleHolds(value), holds) << static_cast<double>(value);
    }
}

// Splits at every comma with no regard for quotes. An empty field in the middle is kept, but one
// after a last comma is dropped: "a,b," gives two fields.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) {
        fields.push_back(field);
    }
    return fields;
}

// Every figure of the CSV finite, but a roll-off of an output of 0 Ω, a mute position's levels
// and the input impedance of an open position without a load.
void expectOnlyPhysicalInfinities(const std::string& csv) {
    // The first line is taken off as the header; its names decide, by column, which infinities the
    // later lines may hold.
    std::stringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> header = fieldsOf(line);
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = fieldsOf(line);
        for (std::size_t i = 0; i < fields.size() && i < header.size(); ++i) {
            // A failed ASSERT leaves only this function, so the first NaN ends the reading of this
            // CSV and the caller goes on.
            ASSERT_NE(fields[i], "nan") << header[i] << " in " << line;
            if (fields[i] != "inf" && fields[i] != "-inf") {
                continue;
            }
            // Each exception depends on the column, and two also on the sign: a level may be -inf
            // but not inf, and an input impedance inf but not -inf.
            const bool rolloff = header[i] == "rolloff_hz";
            const bool level = header[i].ends_with("_db") && fields[i] == "-inf";
            const bool open = header[i] == "input_ohm" && fields[i] == "inf";
            EXPECT_TRUE(rolloff || level || open) << header[i] << " in " << line;
        }
    }
}

// Takes the smallest total the limits allow, 0.001 kΩ, with an impedance of 1 Ω and a tiny
// capacitance, to push the figures towards the ends of a double. The load and the source keep
// their defaults.
Design deepest(const char* kind, Law law) {
    Design d;
    d.kind = kind;
    d.law = std::move(law);
    d.totalKohm = 0.001L;
    d.parameters.set(network::kImpedanceParameter, 1);
    d.capacitancePf = 0.001L;
    d.parameters.setChoice(network::kRoundingParameter, "nearest");
    return d;
}

// The design must pass the check first, or a refusal would be mistaken for a figure out of range.
// The CSV is read as well because doubleHolds accepts infinities and NaN.
void expectEveryFigureADouble(const Design& design) {
    ASSERT_FALSE(checkDesign(design)) << checkDesign(design)->message;
    const DesignInputs inputs(design);
    const WorkedDesign worked = workDesign(designRequest(design, inputs));
    ASSERT_TRUE(worked.complete()) << worked.failure();
    const std::optional<std::string> beyond = figureBeyondDouble(worked);
    EXPECT_FALSE(beyond) << *beyond;
    expectOnlyPhysicalInfinities(worked.kind->texts.csv(designInputsExport(design), worked));
}

// 251 positions of 20 dB end at 250 × 20 = 5000 dB, a ratio of 1e250, which a double still holds.
// The tap list adds steps of a millionth of a dB beside one of nearly 5000.
TEST(DoubleFigures, TheDeepestDesignOfEachKindWritesEveryFigureAsADouble) {
    for (const char* kind : {"series", "shunt", "ladder"}) {
        SCOPED_TRACE(kind);
        expectEveryFigureADouble(deepest(kind, EqualSteps{251, 20}));
        expectEveryFigureADouble(deepest(kind, TapList{{0, 1e-6L, 2e-6L, 4999, 5000}}));
    }
    // The relay's depth comes from its sections and step: 8 sections reach code 255, so 255 × 19.6
    // = 4998 dB, and 10 reach 1023 × 4.85 = 4961.55 dB.
    Design relay = deepest("relay", EqualSteps{});
    relay.parameters.set(network::kRelaySectionsParameter, 8);
    relay.parameters.set(network::kRelayStepParameter, 19.6L);
    expectEveryFigureADouble(relay);
    relay.parameters.set(network::kRelaySectionsParameter, 10);
    relay.parameters.set(network::kRelayStepParameter, 4.85L);
    relay.parameters.set(network::kSourceParameter, 1e-6L);
    expectEveryFigureADouble(relay);
}

// Scales 64 random bits to a fraction of the span from low to high. Callers that want small values
// as often as large ones draw an exponent with it.
long double anyBetween(long double low, long double high, std::mt19937_64& random) {
    return low + (high - low) * std::ldexp(static_cast<long double>(random()), -64);
}

// Random designs of every kind anywhere within the limits, drawn towards their deep and small
// ends: every figure a double.
TEST(DoubleFigures, AnyDesignWithinTheLimitsWritesEveryFigureAsADouble) {
    // The fixed seed repeats the same designs on every run; a draw added or moved below changes
    // all the later ones.
    std::mt19937_64 random(32);
    const std::vector<const char*> kinds{"series", "shunt", "ladder", "relay"};
    for (int trial = 0; trial < 120; ++trial) {
        Design d = deepest(kinds[random() % kinds.size()], EqualSteps{});
        const auto positions = static_cast<int>(2 + random() % 999);
        // Steps are whole multiples of 0.05 dB, at most 20 dB, with fewer multiples the more
        // positions there are, to stay near 5000 dB in all.
        const long double stepCount =
            std::floor(std::min(400.0L, 5000.0L * 20 / (positions - 1)) * anyBetween(0, 1, random));
        d.law = EqualSteps{positions, (1 + stepCount) / 20 > 20 ? 20 : (1 + stepCount) / 20};
        // The one added to stepCount can pass the depth: 1000 positions may draw 101 / 20 = 5.05
        // dB, and 999 × 5.05 is 5044.95. The least step then replaces it.
        if (std::get<EqualSteps>(d.law).dbPerStep * (positions - 1) > 5000) {
            d.law = EqualSteps{positions, 0.05L};
        }
        d.totalKohm = std::pow(10.0L, anyBetween(-3, 4, random));
        d.parameters.set(network::kImpedanceParameter, std::pow(10.0L, anyBetween(0, 7, random)));
        d.parameters.set(network::kSourceParameter,
                         random() % 3 == 0 ? 0 : std::pow(10.0L, anyBetween(-6, 6, random)));
        d.capacitancePf = std::pow(10.0L, anyBetween(-3, 6, random));
        d.parameters.set(network::kRelaySectionsParameter, static_cast<int>(1 + random() % 10));
        // The sections must be set first, as the step is worked out from them: 10 sections give
        // 5000 / 1024, about 4.88 dB, while 7 would give 39 and are held to 20.
        d.parameters.set(
            network::kRelayStepParameter,
            std::max(
                0.05L,
                std::min(20.0L, 5000 / std::ldexp(1.0L, static_cast<int>(d.parameters.wholeNumber(
                                                            network::kRelaySectionsParameter))))));
        d.parameters.set(network::kMuteParameter, random() % 2 == 0);
        // A load of ten times the impedance keeps the ladder from being refused for a load below
        // its impedance. The series kind keeps the default load.
        if (d.kind != "series") {
            d.loadOhm = d.parameters.decimal(network::kImpedanceParameter) * 10;
        }
        SCOPED_TRACE(d.kind + " trial " + std::to_string(trial));
        if (checkDesign(d)) {
            continue; // a load the kind cannot drive: no design to write
        }
        expectEveryFigureADouble(d);
    }
}

} // namespace
} // namespace stepatt::design
