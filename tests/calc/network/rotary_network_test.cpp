// SPDX-License-Identifier: GPL-3.0-or-later
// What the kinds on a rotary switch share: the checks of their inputs, the positions from 1 at
// the most attenuation up to the top, the mute in front, the top's level as the reference.
#include "calc/input_error.h"
#include "calc/network/kind.h"
#include "network_fixtures.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace stepatt::network {
namespace {

using test::Inputs;

// The same checks run over each kind named in kRotaryKinds, so a rule that the rotary kinds share
// is tested in both. One valid design of 0, 6 and 12 dB is the common starting point: the refusal
// cases spoil one input of it and expect an InputError, while the other tests build it and read
// back positions, part numbers and levels. Kinds are reached through findKind and the Network
// interface, so nothing here depends on a concrete class.
constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
constexpr long double kNan = std::numeric_limits<long double>::quiet_NaN();

const char* const kRotaryKinds[] = {"shunt", "ladder"};

// One refusal case: change spoils a single input of an otherwise valid set, and message is a piece
// of text that the error must contain. PrintTo lets GoogleTest show the case by its description in
// place of raw bytes.
struct BadInputs {
    const char* what;
    std::function<void(NetworkInputs&)> change;
    const char* message;
    friend void PrintTo(const BadInputs& c, std::ostream* os) { *os << c.what; }
};

class RefusedRotaryInputs : public ::testing::TestWithParam<BadInputs> {};

TEST_P(RefusedRotaryInputs, NameWhatIsWrongInEveryRotaryKind) {
    for (const char* name : kRotaryKinds) {
        // Built afresh for each kind, so a change is applied once to good inputs and nothing
        // carries over from the kind before.
        Inputs in({0, 6, 12}, 10000, 47000.0L);
        GetParam().change(in.inputs);
        try {
            findKind(name)->design(in.inputs);
            // This records the failure without leaving the test, so the remaining kind is still
            // tried.
            ADD_FAILURE() << name << " took the inputs";
        } catch (const InputError& error) {
            // Matching the text shows that the input was refused for the intended reason and not
            // by some other check.
            EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
                << name << ": " << error.what();
        }
    }
}

// Infinity and NaN have their own cases because a plain sign test misses them: infinity is above
// 0, and a NaN compares false with everything. The limits differ as well: a source of 0 is
// allowed, so its case uses -1, while a load of 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedRotaryInputs,
    ::testing::Values(
        BadInputs{"no series", [](NetworkInputs& i) { i.common.series = nullptr; },
                  "no series given"},
        BadInputs{"no impedance",
                  [](NetworkInputs& i) { i.parameters.set(kImpedanceParameter, 0); },
                  "the impedance must be a positive number of ohms"},
        BadInputs{"a negative impedance",
                  [](NetworkInputs& i) { i.parameters.set(kImpedanceParameter, -10000); },
                  "the impedance must be a positive number of ohms"},
        BadInputs{"an infinite impedance",
                  [](NetworkInputs& i) { i.parameters.set(kImpedanceParameter, kInfinity); },
                  "the impedance must be a positive number of ohms"},
        BadInputs{"an impedance of no number",
                  [](NetworkInputs& i) { i.parameters.set(kImpedanceParameter, kNan); },
                  "the impedance must be a positive number of ohms"},
        BadInputs{"a negative source",
                  [](NetworkInputs& i) { i.parameters.set(kSourceParameter, -1); },
                  "the source must be a number of ohms, 0 or more"},
        BadInputs{"an infinite source",
                  [](NetworkInputs& i) { i.parameters.set(kSourceParameter, kInfinity); },
                  "the source must be a number of ohms, 0 or more"},
        BadInputs{"a source of no number",
                  [](NetworkInputs& i) { i.parameters.set(kSourceParameter, kNan); },
                  "the source must be a number of ohms, 0 or more"},
        BadInputs{"a load of 0", [](NetworkInputs& i) { i.common.loadOhm = 0.0L; },
                  "the load must be a positive number of ohms"},
        BadInputs{"an infinite load", [](NetworkInputs& i) { i.common.loadOhm = kInfinity; },
                  "the load must be a positive number of ohms"},
        BadInputs{"an empty tap list", [](NetworkInputs& i) { i.common.law = TapLaw{{}}; },
                  "the tap list is empty"}));

TEST(RotaryNetwork, CountsPositionsFromTheDeepestAtOneAndTheMuteInFront) {
    for (const char* name : kRotaryKinds) {
        const Inputs plain({0, 6, 12}, 10000, 47000.0L);
        const std::unique_ptr<Network> network = findKind(name)->design(plain.inputs);
        // The position indexes used below rely on this count, so a mismatch ends the test at once.
        ASSERT_EQ(network->positionCount(), 3u) << name;
        EXPECT_EQ(network->lawDb(0), 12) << name;
        EXPECT_EQ(network->lawDb(2), 0) << name;
        // Each position's parts carry its number, the deepest 1 (the shunt's Rser belongs to
        // none).
        int deepest = 4;
        // The starting value 4 lies above the highest position 3, so the minimum can reach 1 only
        // through a part that carries it.
        for (const Part& part : network->parts()) {
            if (part.name == "Rser") {
                continue;
            }
            EXPECT_TRUE(part.position >= 1 && part.position <= 3) << name << " " << part.name;
            EXPECT_TRUE(part.name.ends_with(std::to_string(part.position))) << part.name;
            deepest = std::min(deepest, part.position);
        }
        EXPECT_EQ(deepest, 1) << name;

        // The last two arguments are a source of 0 ohms and the mute switched on.
        const Inputs muted({0, 6, 12}, 10000, 47000.0L, 0, true);
        const std::unique_ptr<Network> withMute = findKind(name)->design(muted.inputs);
        ASSERT_EQ(withMute->positionCount(), 4u) << name;
        EXPECT_EQ(withMute->lawDb(0), kInfinity) << name;
        // The mute takes index 0 and moves the law up by one, so the 12 dB that stood at index 0
        // is now at index 1.
        EXPECT_EQ(withMute->lawDb(1), 12) << name;
    }
}

// The reference is the top's level from the source into the load: the insertion loss that the
// law's attenuation is counted from.
TEST(RotaryNetwork, TheReferenceIsTheTopsLevel) {
    for (const char* name : kRotaryKinds) {
        const Inputs in({0, 6, 12}, 10000, 47000.0L, 600);
        const std::unique_ptr<Network> network = findKind(name)->design(in.inputs);
        // These repeat the load and source the network was designed with.
        const Surroundings surroundings{47000.0L, 600};
        // The top is the last index, with or without a mute in front. For the shunt, 47000 /
        // (47000 + 10000 + 600) = 0.816, or about -1.8 dB.
        const long double top =
            network->evaluate(network->positionCount() - 1, network->standardOhm(), surroundings)
                .actualDb;
        EXPECT_EQ(network->referenceDb(surroundings), top) << name;
        EXPECT_LT(top, 0) << name; // the source and the load divide even at the top
    }
}

} // namespace
} // namespace stepatt::network
