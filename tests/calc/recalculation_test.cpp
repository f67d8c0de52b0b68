// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/float_faults.h"
#include "calc/recalculation.h"
#include "tests/support/checks/recording_receiver.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using checks::ChartPoint;
using checks::RecordingReceiver;

// Runs recalculate into a RecordingReceiver and checks the text lines, chart points, order of
// effects and returned result. A run opens with four effects, makes one pass for each resistor
// from the deepest tap up to 0 dB, and closes with three summary lines. The failure tests tell two
// zones apart: a fault while a pass gives its output costs the rest of that output, while a fault
// in the calculation or the summary ends the run with an exception. The flags named here are
// sticky, so they are tested after a run to show that it left none set.
constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Drops the RunResult and hands back the receiver, for tests that look at the output alone. The
// text behind db has to live until recalculate returns.
RecordingReceiver run(std::int32_t total, std::int32_t steps, std::string_view db,
                      const SeriesTable& series = kE24Series) {
    RecordingReceiver receiver;
    recalculate(recalcInputs({total, steps, db, &series}), receiver);
    return receiver;
}

// A resistor is worked out from what the rounded ones before it already add up to, so rounding
// errors do not pile up. At 52 dB the tap of 100000 Ohm lies at 251.19; the first resistor took
// 200.00 of it, which leaves 51.19, rounded to 51.00. The 28 rows belong to steps 27 down to 0.
const std::vector<std::string> kDefaultReport = {
    "    199.53;  E24:     200.00,   0.24%;   -54.0dB",
    "     51.19;  E24:      51.00,  -0.37%;   -52.0dB",
    "     65.23;  E24:      68.00,   4.25%;   -49.9dB",
    "     79.11;  E24:      82.00,   3.66%;   -47.9dB",
    "    100.19;  E24:     100.00,  -0.19%;   -46.0dB",
    "    129.96;  E24:     130.00,   0.03%;   -44.0dB",
    "    163.33;  E24:     160.00,  -2.04%;   -42.0dB",
    "    209.00;  E24:     200.00,  -4.31%;   -40.1dB",
    "    267.93;  E24:     270.00,   0.77%;   -38.0dB",
    "    323.89;  E24:     330.00,   1.89%;   -36.0dB",
    "    404.26;  E24:     390.00,  -3.53%;   -34.1dB",
    "    530.89;  E24:     510.00,  -3.93%;   -32.1dB",
    "    671.28;  E24:     680.00,   1.30%;   -30.0dB",
    "    810.07;  E24:     820.00,   1.23%;   -28.0dB",
    "   1020.87;  E24:    1000.00,  -2.04%;   -26.0dB",
    "   1318.57;  E24:    1300.00,  -1.41%;   -24.0dB",
    "   1652.28;  E24:    1600.00,  -3.16%;   -22.1dB",
    "   2109.00;  E24:    2200.00,   4.31%;   -19.9dB",
    "   2498.25;  E24:    2400.00,  -3.93%;   -18.1dB",
    "   3357.93;  E24:    3300.00,  -1.73%;   -16.0dB",
    "   4161.62;  E24:    4300.00,   3.33%;   -13.9dB",
    "   5027.86;  E24:    5100.00,   1.43%;   -12.0dB",
    "   6431.78;  E24:    6200.00,  -3.60%;   -10.1dB",
    "   8419.72;  E24:    8200.00,  -2.61%;    -8.0dB",
    "  10527.72;  E24:   11000.00,   4.49%;    -5.9dB",
    "  12504.73;  E24:   13000.00,   3.96%;    -3.9dB",
    "  15841.82;  E24:   16000.00,   1.00%;    -2.0dB",
    "  20409.00;  E24:   20000.00,  -2.00%;     0.0dB",
    "",
    "Max Error:   4.49%",
    "Fact Total:   99591.00",
};

TEST(Recalculation, DefaultInputsGiveTheWholeWorkedExample) {
    const RecordingReceiver r = run(100, 27, "2");
    EXPECT_EQ(r.lines, kDefaultReport);
}

TEST(Recalculation, EffectsComeInOrderWithThreePointsPerResistor) {
    const RecordingReceiver r = run(100, 27, "2");
    // Four opening effects, then a row, a line and three points in each of 28 passes, then the
    // three summary lines: 147.
    ASSERT_EQ(r.effects.size(), 4u + 28u * 5u + 3u);
    const std::vector<std::string> names = checks::effectNames(r.effects);
    EXPECT_EQ((std::vector<std::string>(names.begin(), names.begin() + 10)),
              (std::vector<std::string>{"clearReport", "clearSeries desired",
                                        "clearSeries standard", "showChart", "row", "line",
                                        "point desired", "point standard", "point error", "row"}));
    ASSERT_EQ(r.points.size(), 28u * 3u);
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const std::size_t pass = i / 3;
        // The cast relies on the enumerators standing in the order desired, standard, error from
        // 0. The x value counts passes from 0, so it rises while the step falls.
        EXPECT_EQ(r.points[i].series, static_cast<ChartSeries>(i % 3));
        EXPECT_EQ(r.points[i].x, static_cast<double>(pass));
    }
    EXPECT_NEAR(r.points[0].y, 199.526, 1e-3);
    EXPECT_EQ(r.points[1].y, 200.0);
    EXPECT_NEAR(r.points[2].y, 0.2374, 1e-4);
    // Point 81 is 3 times 27, the desired value of the last pass. The error is taken against the
    // desired value: 20000 for 20409 is -2.004 percent.
    EXPECT_NEAR(r.points[81].y, 20409.0, 1e-6);
    EXPECT_EQ(r.points[82].y, 20000.0);
    EXPECT_NEAR(r.points[83].y, -2.0040, 1e-4);
}

// Lists the inputs of one run and the lines worth checking; the other lines are covered by
// lineCount alone. The series is held by reference, so a case must name a table that outlives the
// test suite.
struct ReportCase {
    const char* name;
    std::int32_t total;
    std::int32_t steps;
    const char* db;
    const SeriesTable& series;
    std::size_t lineCount;
    // Expected lines by position; a negative position counts from the end (-1 is the last).
    std::vector<std::pair<int, std::string>> lines;

    // A failing row is named by its input, not by its bytes.
    friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
};

class RecalculationReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(RecalculationReport, LinesMatch) {
    const ReportCase& c = GetParam();
    const RecordingReceiver r = run(c.total, c.steps, c.db, c.series);
    // Stops the test on a wrong count, because the positions below index the lines without a
    // further check.
    ASSERT_EQ(r.lines.size(), c.lineCount);
    for (const auto& [position, text] : c.lines) {
        // With 31 lines, position -1 becomes index 30 and -2 becomes 29.
        const int index = position >= 0 ? position : static_cast<int>(c.lineCount) + position;
        EXPECT_EQ(r.lines[static_cast<std::size_t>(index)], text) << "line " << index;
    }
    // Some of these cases fault inside a pass, such as 0 divided by 0 for a zero total; the run
    // has to clear such flags itself.
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

const std::string kNoError = "Max Error:   0.00%";

// Negative steps make no pass, so the text is not even parsed. A zero total faults at the tap
// ratio in all six passes and leaves just the summary. Values below 1 Ohm, negative ones included,
// are taken unrounded. In RoundedPastTheNextTap 96878.20 becomes 100000, more than the whole
// 98000, so the last resistor is -2000 and brings the sum back to 98000.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RecalculationReport,
    ::testing::Values(ReportCase{"NegativeStepsReadNoText",
                                 100,
                                 -3,
                                 "not a number",
                                 kE24Series,
                                 3,
                                 {{0, ""}, {1, kNoError}, {2, "Fact Total:       0.00"}}},
                      ReportCase{"ZeroSteps",
                                 100,
                                 0,
                                 "2",
                                 kE24Series,
                                 4,
                                 {{0, " 100000.00;  E24:  100000.00,   0.00%;     0.0dB"},
                                  {1, ""},
                                  {2, kNoError},
                                  {3, "Fact Total:  100000.00"}}},
                      ReportCase{"ZeroTotalKeepsTheSummary",
                                 0,
                                 5,
                                 "2",
                                 kE24Series,
                                 3,
                                 {{0, ""}, {1, kNoError}, {2, "Fact Total:       0.00"}}},
                      ReportCase{"NegativeTotalIsNotRounded",
                                 -5,
                                 5,
                                 "2",
                                 kE24Series,
                                 9,
                                 {{0, "  -1581.14;  E24:   -1581.14,   0.00%;   -10.0dB"},
                                  {-2, kNoError},
                                  {-1, "Fact Total:   -5000.00"}}},
                      ReportCase{"ResistorsBelowOneOhmStayUnrounded",
                                 1,
                                 10,
                                 "8",
                                 kE24Series,
                                 14,
                                 {{0, "      0.10;  E24:       0.10,   0.00%;   -80.0dB"},
                                  {4, "      2.40;  E24:       2.40,   0.16%;   -48.0dB"}}},
                      ReportCase{"RoundedPastTheNextTap",
                                 98,
                                 1,
                                 "0.1",
                                 kE24Series,
                                 5,
                                 {{0, "  96878.20;  E24:  100000.00,   3.22%;     0.2dB"},
                                  {1, "  -2000.00;  E24:   -2000.00,   0.00%;     0.0dB"},
                                  {2, ""},
                                  {3, "Max Error:   3.22%"},
                                  {4, "Fact Total:   98000.00"}}},
                      ReportCase{"RoundedExactlyOntoTheTotal",
                                 100,
                                 1,
                                 "0.1",
                                 kE24Series,
                                 5,
                                 {{0, "  98855.31;  E24:  100000.00,   1.16%;     0.0dB"},
                                  {1, "      0.00;  E24:       0.00,   0.00%;     0.0dB"},
                                  {3, "Max Error:   1.16%"},
                                  {4, "Fact Total:  100000.00"}}},
                      ReportCase{"E96LabelsAndValues",
                                 100,
                                 27,
                                 "2",
                                 kE96Series,
                                 31,
                                 {{1, "     51.19;  E96:      51.10,  -0.17%;   -52.0dB"},
                                  {2, "     65.13;  E96:      64.90,  -0.35%;   -50.0dB"},
                                  {-2, "Max Error:   1.00%"},
                                  {-1, "Fact Total:  100022.50"}}},
                      ReportCase{"DeepResistorsPrintAsZero",
                                 100,
                                 999,
                                 "20",
                                 kE24Series,
                                 1003,
                                 {{0, "      0.00;  E24:       0.00,   0.00%;  -19980.0dB"},
                                  {-4, "  89888.90;  E24:   91000.00,   1.24%;     0.1dB"},
                                  {-1, "Fact Total:  101111.10"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recalculation, SumLandingOnTheTotalLeavesANearZeroResistor) {
    const RecordingReceiver r = run(100, 1, "0.1");
    ASSERT_EQ(r.points.size(), 6u);
    // The first resistor, 98855.31, rounds to 100000 and uses up the whole total. What is left may
    // be a tiny remainder of the extended arithmetic, hence a bound and not an exact zero.
    EXPECT_LT(std::fabs(r.points[3].y), 1e-10);
    // A value below 1 Ohm passes the rounding unchanged, so desired and standard agree exactly and
    // the error is 0.
    EXPECT_EQ(r.points[4].y, r.points[3].y);
    EXPECT_EQ(r.points[5], (ChartPoint{ChartSeries::Error, 1.0, 0.0}));
}

// The dB text is read anew at every pass: a text changed during the run counts from the next
// pass on, and one that no longer parses ends the run there.
TEST(Recalculation, TheDbTextIsReadAtEveryPass) {
    // The inputs refer to this buffer without a copy. The callback changes one character in place,
    // which keeps the address and the length that the run is reading.
    std::string text = "2";
    RecordingReceiver r([&text](const checks::Effect& effect, long) {
        // The row's step counts passes from 0. Passes 0 and 1 read 2 dB for steps 4 and 3, giving
        // -8 and -6; passes 2 and 3 read 3 dB for steps 2 and 1, giving -6 and -3; pass 4 meets
        // the x and throws.
        if (effect.kind == checks::Effect::Kind::Row && effect.row.step == 1) {
            text[0] = '3';
        }
        if (effect.kind == checks::Effect::Kind::Row && effect.row.step == 3) {
            text[0] = 'x';
        }
        // Returning false injects no failure; the callback is here for its side effect on the
        // text.
        return false;
    });
    EXPECT_THROW(recalculate(recalcInputs({100, 4, text}), r), EConvertError);
    std::vector<long double> targets;
    for (const ChainRow& row : r.rows) {
        targets.push_back(row.targetDb);
    }
    EXPECT_EQ(targets, (std::vector<long double>{-8, -6, -6, -3}));
}

TEST(RecalculationFailure, UnparsableTextEndsTheRunBeforeAnyLine) {
    RecordingReceiver r;
    try {
        recalculate(recalcInputs({100, 27, "x"}), r);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid floating point value");
    }
    EXPECT_TRUE(r.lines.empty());
    EXPECT_TRUE(r.points.empty());
    // The four opening effects come before the text is first parsed, so the old report and chart
    // are already cleared when the exception leaves.
    EXPECT_EQ(r.effects.size(), 4u);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST(RecalculationFailure, OverflowOutsideTheOutputEndsTheRunAndLeavesNoTrace) {
    RecordingReceiver r;
    // Minus 1e30 dB over five steps asks for a ratio far beyond the extended range. The fault
    // arises in the calculation and not in the output of the pass, so it is thrown and not
    // swallowed.
    EXPECT_THROW(recalculate(recalcInputs({100, 5, "-1e30"}), r), EOverflow);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
    // A full run afterwards gives the usual report, so no state is carried over from the failed
    // one.
    EXPECT_EQ(run(100, 27, "2").lines, kDefaultReport);
}

TEST(RecalculationFailure, OverflowOfTheStandardValueEndsTheRun) {
    // 1.16e4932 ohms rounds to 1.2e4932, beyond the largest extended value.
    RecordingReceiver r;
    // 98541.29 dB is a factor of 10 to the power of 4927.0645, and times 100000 Ohm that makes
    // 1.16e4932. The desired value still fits, so the rounding step is what overflows.
    EXPECT_THROW(recalculate(recalcInputs({100, 1, "-98541.29"}), r), EOverflow);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST(RecalculationFailure, ZeroTapRatioDropsTheOutputSilently) {
    // The first five resistors underflow to 0 ohms; log10 of their tap ratio 0 faults.
    const RecordingReceiver r = run(100, 5, "1e4000");
    // Only the last pass has output: at step 0 the dB value is multiplied by 0, the ratio is 1 and
    // the full 100000 Ohm remain. Underflow is not among the faults that end a run.
    EXPECT_EQ(r.lines, (std::vector<std::string>{" 100000.00;  E24:  100000.00,   0.00%;     0.0dB",
                                                 "", kNoError, "Fact Total:  100000.00"}));
    // The surviving points keep x at 5, their own pass number; dropped passes do not shift them.
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_EQ(r.points[0], (ChartPoint{ChartSeries::Desired, 5, 100000}));
    EXPECT_EQ(r.points[1].x, 5);
    EXPECT_NEAR(r.points[1].y, 100000, 1e-9);
    EXPECT_EQ(r.points[2].x, 5);
    EXPECT_NEAR(r.points[2].y, 0, 1e-15);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST(RecalculationFailure, ValuesBeyondDoubleLoseTheirPointsButKeepTheirLines) {
    const RecordingReceiver r = run(100, 999, "-10");
    ASSERT_EQ(r.lines.size(), 1003u);
    // 9990 dB is a factor of 10 to the power of 499.5, which makes 3.16e504 Ohm. A number this
    // long is printed in exponent form, past the width of its column.
    EXPECT_EQ(r.lines[0], "3.16227766016837921E504;  E24: 3.30000000000000016E504,   4.36%;  "
                          "9990.4dB");
    ASSERT_FALSE(r.points.empty());
    // In this run no pass stops between its points: a desired value that fits a double has a
    // standard value that fits too, so whole triples remain.
    ASSERT_EQ(r.points.size() % 3, 0u);
    const double firstX = r.points.front().x;
    EXPECT_GT(firstX, 0.0);
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const std::size_t pass = i / 3;
        EXPECT_EQ(r.points[i].series, static_cast<ChartSeries>(i % 3));
        // The resistors shrink from pass to pass, so once one fits a double the later ones do as
        // well and x runs on without a gap up to 999.
        EXPECT_EQ(r.points[i].x, firstX + static_cast<double>(pass));
        EXPECT_TRUE(std::isfinite(r.points[i].y));
    }
    EXPECT_EQ(r.points.back().x, 999.0);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

// Fails at every effect that `name` names ("point standard", or a line's own text).
RecordingReceiver failingAt(std::string name) {
    // The name is captured by copy, since the returned receiver outlives this function's argument.
    return RecordingReceiver([name](const checks::Effect& effect, long) {
        // The effect name of a text line is the same for each of them, so the line's own text is
        // compared too; the check for empty keeps the blank separator out of that comparison.
        return checks::effectName(effect) == name || (!effect.line.empty() && effect.line == name);
    });
}

TEST(RecalculationFailure, ReceiverFailureInsideTheOutputSkipsTheRestOfThatResistor) {
    RecordingReceiver r = failingAt("point standard");
    recalculate(recalcInputs({}), r);
    EXPECT_EQ(r.lines, kDefaultReport);
    // The line goes out before the points, so the report stays whole. The desired point is already
    // taken when the standard one fails, and the error point is not reached: one point in each of
    // 28 passes.
    ASSERT_EQ(r.points.size(), 28u);
    EXPECT_EQ(r.points[0].series, ChartSeries::Desired);
    EXPECT_EQ(r.points[1].series, ChartSeries::Desired);
}

TEST(RecalculationFailure, ReceiverFailureAtARowDropsItsLineAndPoints) {
    RecordingReceiver r = failingAt("row");
    recalculate(recalcInputs({}), r);
    // The row is the first effect of a pass, so its failure takes the line and points with it. The
    // summary is still that of the full report, because the sum and the largest error are updated
    // apart from the output.
    EXPECT_EQ(r.lines, (std::vector<std::string>(kDefaultReport.end() - 3, kDefaultReport.end())));
    EXPECT_TRUE(r.points.empty());
}

// The result keeps every standard value in pass order, whether the pass's row was refused, its
// output failed after the row was taken, or nothing failed.
TEST(RecalculationFailure, DroppedOutputKeepsEveryStandardValueInOrder) {
    RecordingReceiver plain;
    const RunResult all = recalculate(recalcInputs({}), plain);
    RecordingReceiver r([](const checks::Effect& effect, long) {
        using Kind = checks::Effect::Kind;
        // Passes 0, 3, 6 and so on lose their row, passes 1, 4, 7 and so on fail at their first
        // point, and the rest go through. Ten of the 28 rows are refused, so 18 are expected.
        return (effect.kind == Kind::Row && effect.row.step % 3 == 0) ||
               (effect.kind == Kind::Point && static_cast<int>(effect.x) % 3 == 1);
    });
    const RunResult some = recalculate(recalcInputs({}), r);
    ASSERT_EQ(all.standardOhm.size(), 28u);
    EXPECT_EQ(some.standardOhm, all.standardOhm);
    std::vector<ChainRow> taken;
    for (const ChainRow& row : all.rows) {
        if (row.step % 3 != 0) {
            taken.push_back(row);
        }
    }
    // A refused row is missing from the result and from the receiver alike, while a row whose
    // points failed stays in both.
    EXPECT_EQ(some.rows, taken);
    EXPECT_EQ(r.rows, taken);

    // The first five resistors underflow to 0 ohms, and their output fails at the tap ratio 0.
    RecordingReceiver underflow;
    const RunResult zeros = recalculate(recalcInputs({100, 5, "1e4000"}), underflow);
    ASSERT_EQ(zeros.standardOhm.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_LT(std::fabs(zeros.standardOhm[i]), 1e-4000L) << i;
    }
    ASSERT_EQ(zeros.rows.size(), 1u);
    EXPECT_EQ(zeros.rows[0].step, 5);
    EXPECT_EQ(zeros.standardOhm[5], zeros.rows[0].standardOhm);
}

TEST(RecalculationFailure, ReceiverFailureOutsideTheOutputReachesTheCaller) {
    RecordingReceiver r = failingAt("Max Error:   4.49%");
    EXPECT_THROW(recalculate(recalcInputs({}), r), checks::InjectedFault);
    // The 28 resistor lines and the blank line were taken; the line that failed is not among them.
    EXPECT_EQ(r.lines.size(), 29u);
}

} // namespace
} // namespace stepatt
