// SPDX-License-Identifier: GPL-3.0-or-later
// Designing for the load and any law of taps, against rows worked out by hand.
#include "calc/chain_law.h"
#include "calc/chain_physics.h"
#include "calc/input_error.h"
#include "calc/recalculation.h"
#include "tests/support/checks/recording_receiver.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using checks::RecordingReceiver;

struct HandRow {
    long double desired;
    long double standard;
    long double tapDb; // with the load
};

// 100 kOhm, 23 steps of 2 dB, E24, into 47 kOhm, worked out with 60-digit decimal arithmetic
// from the formulas (not from this code). The first row: A = 46 dB, a = 10^(-46/20) =
// 0.0050118723; b = RL - a Rt = 46498.81; S = 2 a Rt RL / (b + sqrt(b^2 + 4 a^2 Rt RL)) =
// 47111600 / 93002.70 = 506.5616 ohms, rounded to 510; P = 510 x 47000 / 47510 = 504.53, and
// 20 log10(P / (P + Rt - 510)) = -45.9419 dB.
const HandRow kLoadedRows[] = {
    {506.561620L, 510, -45.9419L},     {129.487322L, 130, -43.9931L},
    {167.871445L, 160, -42.0836L},     {221.512285L, 220, -40.0126L},
    {273.114424L, 270, -38.0204L},     {349.264910L, 360, -35.9452L},
    {431.799853L, 430, -34.0072L},     {569.748194L, 560, -32.0304L},
    {742.140157L, 750, -29.9811L},     {942.121667L, 910, -28.0597L},
    {1273.036678L, 1300, -25.9621L},   {1607.403888L, 1600, -24.0079L},
    {2179.837458L, 2200, -21.9839L},   {2894.196569L, 3000, -19.9375L},
    {3831.216148L, 3900, -17.9699L},   {5249.774823L, 5100, -16.0490L},
    {7226.356939L, 7500, -13.9323L},   {8767.066473L, 9100, -11.9335L},
    {10426.749240L, 10000, -10.0750L}, {12119.268418L, 12000, -8.0202L},
    {11738.446926L, 12000, -5.9536L},  {10488.002739L, 10000, -4.0959L},
    {9946.941939L, 10000, -1.9879L},   {8000.000000L, 8200, 0.0545L},
};

RecalcInputs loadedInputs() {
    RecalcInputs inputs = recalcInputs({100, 23, "2"});
    inputs.loadOhm = 47000.0L;
    return inputs;
}

TEST(LoadedChain, RowsWorkedOutByHand) {
    RecordingReceiver r;
    const RunResult result = recalculate(loadedInputs(), r);
    ASSERT_EQ(result.rows.size(), std::size(kLoadedRows));
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        const ChainRow& row = result.rows[i];
        const HandRow& hand = kLoadedRows[i];
        EXPECT_EQ(row.step, static_cast<int>(i));
        EXPECT_NEAR(row.desiredOhm, hand.desired, 5e-7L) << i;
        EXPECT_NEAR(row.standardOhm, hand.standard, 1e-9L) << i;
        EXPECT_NEAR(row.tapDb, hand.tapDb, 5e-5L) << i;
        EXPECT_EQ(row.targetDb, -2.0L * static_cast<long double>(23 - i)) << i;
    }
    EXPECT_EQ(r.rows, result.rows);
    EXPECT_NEAR(result.factTotal, 100200.0L, 1e-9L);
    EXPECT_EQ(r.lines.front(), "    506.56;  E24:     510.00,   0.68%;   -45.9dB");
    EXPECT_EQ(r.lines[20], "  11738.45;  E24:   12000.00,   2.23%;    -6.0dB");
    EXPECT_EQ(r.lines.back(), "Fact Total:  100200.00");
}

TEST(LoadedChain, MeasuredUnderTheLoadEachTapHitsItsTarget) {
    RecordingReceiver r;
    const RunResult result = recalculate(loadedInputs(), r);
    const std::vector<Level> taps = tapPhysics(result.standardOhm, 47000.0L);
    for (std::size_t i = 0; i < taps.size(); ++i) {
        // Only the rounding to E24 keeps a tap off its target (at most 5 % of a resistor).
        EXPECT_NEAR(taps[i].actualDb, result.rows[i].targetDb, 0.15L) << i;
    }
}

TEST(LoadedChain, TheUnloadedDesignLosesItsTapsToTheLoad) {
    // A 100 kOhm chain into a 47 kOhm input turns its -6 dB tap into about -9.7 dB: the ideal
    // unloaded chain, and then the same design in E192, which keeps close to it.
    const long double sixDb = 100000.0L * std::pow(10.0L, -6.0L / 20.0L);
    const std::vector<long double> ideal = {sixDb, 100000.0L - sixDb};
    EXPECT_NEAR(tapPhysics(ideal, 47000.0L)[0].actualDb, -9.705L, 0.001L);
    RecordingReceiver r;
    const RunResult result = recalculate(recalcInputs({100, 23, "2", &kE192Series}), r);
    ASSERT_EQ(result.rows[20].targetDb, -6.0L);
    EXPECT_NEAR(tapPhysics(result.standardOhm, 47000.0L)[20].actualDb, -9.7L, 0.05L);
    EXPECT_NEAR(tapPhysics(result.standardOhm, std::nullopt)[20].actualDb, -6.0L, 0.05L);
}

TEST(LoadedChain, WithoutALoadTheRowsAreTheUnloadedOnes) {
    RecordingReceiver loaded;
    RecalcInputs inputs = recalcInputs({100, 27, "2"});
    const RunResult plain = recalculate(inputs, loaded);
    RecordingReceiver again;
    EXPECT_EQ(recalculate(recalcInputs({100, 27, "2"}), again).rows, plain.rows);
    EXPECT_EQ(loaded.lines[0], "    199.53;  E24:     200.00,   0.24%;   -54.0dB");
}

TEST(LoadedChain, ALoadNeedsAPositiveTotalAndItselfPositive) {
    for (const std::int32_t total : {0, -5}) {
        RecalcInputs inputs = recalcInputs({total, 5, "2"});
        inputs.loadOhm = 47000.0L;
        RecordingReceiver r;
        EXPECT_THROW(recalculate(inputs, r), InputError) << total;
        EXPECT_TRUE(r.effects.empty());
    }
    for (const long double load : {0.0L, -1.0L, std::numeric_limits<long double>::infinity(),
                                   std::numeric_limits<long double>::quiet_NaN()}) {
        RecalcInputs inputs = recalcInputs({100, 5, "2"});
        inputs.loadOhm = load;
        RecordingReceiver r;
        EXPECT_THROW(recalculate(inputs, r), InputError);
    }
}

TEST(TapChain, OneResistorPerEntryFromTheGroundEnd) {
    // Taps at 0, 6 and 20 dB of 10 kOhm: 20 dB is 1000 ohms; 6 dB is 5011.87 ohms, so the
    // middle resistor should be 4011.87 and rounds to 3900 (E24); the top one makes up the
    // rest, 10000 - 4900 = 5100, an E24 value itself.
    const std::vector<long double> taps = {0.0L, 6.0L, 20.0L};
    RecalcInputs inputs = recalcInputs({10});
    inputs.law = TapLaw{taps};
    RecordingReceiver r;
    const RunResult result = recalculate(inputs, r);
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_EQ(r.lines[0], "   1000.00;  E24:    1000.00,   0.00%;   -20.0dB");
    EXPECT_EQ(r.lines[1], "   4011.87;  E24:    3900.00,  -2.79%;    -6.2dB");
    EXPECT_EQ(r.lines[2], "   5100.00;  E24:    5100.00,   0.00%;     0.0dB");
    EXPECT_EQ(r.lines.back(), "Fact Total:   10000.00");
    EXPECT_EQ(result.rows[0].targetDb, -20.0L);
    EXPECT_EQ(result.rows[1].targetDb, -6.0L);
    EXPECT_EQ(result.rows[2].targetDb, 0.0L);
    EXPECT_EQ(result.rows[2].step, 2);
    EXPECT_EQ(r.points.back().x, 2.0);
}

TEST(TapChain, EntryATakesThePlaceOfStepIndexTimesStepDb) {
    // Equal steps given as a list run the same arithmetic wherever k x StepDb is exact.
    std::vector<long double> taps;
    for (int k = 0; k <= 27; ++k) {
        taps.push_back(2.0L * k);
    }
    RecalcInputs listed = recalcInputs({100});
    listed.law = TapLaw{taps};
    RecordingReceiver byList;
    RecordingReceiver bySteps;
    recalculate(listed, byList);
    recalculate(recalcInputs({100, 27, "2"}), bySteps);
    EXPECT_EQ(byList.lines, bySteps.lines);
}

struct BadList {
    std::vector<long double> taps;
    const char* message;
};

TEST(TapChain, ABadListIsRefusedBeforeAnyEffect) {
    const BadList cases[] = {
        {{}, "the tap list is empty"},
        {{1, 2}, "the tap list must start at 0 dB, not at 1"},
        {{0, 2, 1}, "tap 3 (1 dB) is not above tap 2 (2 dB)"},
        {{0, 1, 1}, "tap 3 (1 dB) is not above tap 2 (1 dB)"},
        {{0, std::numeric_limits<long double>::infinity()}, "tap 2 is not a finite number"},
    };
    for (const BadList& c : cases) {
        RecalcInputs inputs = recalcInputs({100});
        inputs.law = TapLaw{c.taps};
        RecordingReceiver r;
        try {
            recalculate(inputs, r);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const InputError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(r.effects.empty()) << c.message;
    }
}

// A tap list's text: what reads (every entry, or the first problem), then what the order check
// says of what read.
struct ListText {
    const char* text;
    std::vector<long double> taps;
    std::optional<TapListEntryProblem::Kind> problem; // at entry `entry`, whose text is `entryText`
    std::size_t entry = 0;
    const char* entryText = "";
    const char* order = ""; // tapListProblem() of the taps that read

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const ListText& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class TapListText : public ::testing::TestWithParam<ListText> {};

TEST_P(TapListText, ReadsOrNamesTheEntryThatIsWrong) {
    const ListText& c = GetParam();
    const TapListReading read = readTapList(c.text);
    EXPECT_EQ(read.problem.has_value(), c.problem.has_value());
    if (read.problem && c.problem) {
        EXPECT_EQ(read.problem->kind, *c.problem);
        EXPECT_EQ(read.problem->entry, c.entry);
        EXPECT_EQ(read.problem->text, c.entryText);
        return;
    }
    EXPECT_EQ(read.tapDb, c.taps);
    EXPECT_EQ(tapListProblem(read.tapDb), c.order);
}

using Kind = TapListEntryProblem::Kind;

INSTANTIATE_TEST_SUITE_P(
    Texts, TapListText,
    ::testing::Values(
        ListText{"0,1,2,4,6,10,20", {0, 1, 2, 4, 6, 10, 20}, {}}, ListText{"0", {0}, {}},
        ListText{" 0 , 1.5 ,3e1", {0, 1.5L, 30}, {}}, ListText{"-0,1", {0, 1}, {}},
        // Semicolons separate as commas do; white space alone does too.
        ListText{"0;1", {0, 1}, {}}, ListText{"0; 2;4", {0, 2, 4}, {}},
        ListText{"0 1\t2", {0, 1, 2}, {}}, ListText{"", {}, {}, 0, "", "the tap list is empty"},
        ListText{"  ", {}, {}, 0, "", "the tap list is empty"},
        ListText{"1,2", {1, 2}, {}, 0, "", "the tap list must start at 0 dB, not at 1"},
        ListText{"0,2,1", {0, 2, 1}, {}, 0, "", "tap 3 (1 dB) is not above tap 2 (2 dB)"},
        ListText{"0,1,1", {0, 1, 1}, {}, 0, "", "tap 3 (1 dB) is not above tap 2 (1 dB)"},
        ListText{"0,1,5,2", {0, 1, 5, 2}, {}, 0, "", "tap 4 (2 dB) is not above tap 3 (5 dB)"},
        ListText{"0,x", {}, Kind::NotANumber, 1, "x"},
        // An empty entry is a mistake, not a separator: "0,,1" is no list of two taps.
        ListText{"0,,1", {}, Kind::EmptyEntry, 1}, ListText{"0,1,", {}, Kind::EmptyEntry, 2},
        ListText{", 0", {}, Kind::EmptyEntry, 0}, ListText{" , ", {}, Kind::EmptyEntry, 0},
        ListText{"0,1,5dB", {}, Kind::NotANumber, 2, "5dB"},
        ListText{"0,1e5000", {}, Kind::NotANumber, 1, "1e5000"},
        ListText{"0,inf", {}, Kind::NotANumber, 1, "inf"},
        ListText{"0,1,5 dB", {}, Kind::NotANumber, 3, "dB"}));

// Where the decimal mark is a comma, only the semicolon separates.
TEST(TapListText, TakesTheCommaAsTheMarkWhereItIsOne) {
    const TapListReading read = readTapList("0; 1,5; 3", ",");
    EXPECT_FALSE(read.problem);
    EXPECT_EQ(read.tapDb, (std::vector<long double>{0, 1.5L, 3}));
}

} // namespace
} // namespace stepatt
