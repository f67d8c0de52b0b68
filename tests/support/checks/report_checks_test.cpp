// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/checks/number_shape.h"
#include "tests/support/checks/report_shape.h"
#include "tests/support/checks/run_check.h"

#include <gtest/gtest.h>

namespace stepatt::checks {
namespace {

// Holds the checkers of number text, report lines and whole runs to examples they must accept and
// near misses they must refuse. The number tests walk a table of texts with expected verdicts, and
// the line tests pass literal report lines to the readers. The run tests start from a well-formed
// recorded run, damage a fresh copy and expect runProblem to return something other than the empty
// string, which stands for acceptance. Their edits address effects by index, so they depend on the
// order in which singleResistorRun lists them.
struct ShapeCase {
    const char* text;
    int decimals;
    const char* mark;
    bool fixed;
    bool general;
};

// The checkers must reject what the formatting may never produce, or a fuzzer passes anything.
const ShapeCase kShapes[] = {
    {"100000.00", 2, ".", true, false},
    {"-2.04", 2, ".", true, true},
    {"-2,04", 2, ",", true, true},
    {"-2.04", 2, ",", false, false},
    {"0.00", 2, ".", true, false},
    {"-0.00", 2, ".", false, false},
    {"-0", 0, ".", false, false},
    {"12", 0, ".", true, true},
    {"12.", 0, ".", false, false},
    {"007.50", 2, ".", false, false},
    {"2.6", 2, ".", false, true},
    {"2.680", 2, ".", false, false},
    {"1E18", 2, ".", true, true},
    {"1.5E19", 2, ".", true, true},
    {"1.50E19", 2, ".", false, false},
    {"1E17", 2, ".", false, true},
    {"1E15", 2, ".", false, true},
    {"1E14", 2, ".", false, false},
    {"1E-5", 2, ".", false, true},
    {"1E-4", 2, ".", false, false},
    {"1E-05", 2, ".", false, false},
    {"0.0001", 4, ".", true, true},
    {"0.00001", 5, ".", true, false},
    {"123456789012345", 0, ".", true, true},
    {"1234567890123456", 0, ".", true, false},
    {"1.23456789012345678E20", 2, ".", true, false},
    {"1.234567890123456789E20", 2, ".", false, false},
    {"INF", 2, ".", true, true},
    {"-INF", 2, ".", true, true},
    {"NAN", 2, ".", true, true},
    {"-NAN", 2, ".", false, false},
    {"0", 0, ".", true, true},
    {"1\xd9\xab"
     "5",
     1, "\xd9\xab", true, true},
    {"", 0, ".", false, false},
};

// isGeneralText takes no number of decimals, so "2.6" at two decimals is refused as fixed text yet
// accepted as general text, while "100000.00" goes the other way round.
TEST(NumberShape, AcceptsExactlyTheFormsOfFixedAndGeneralText) {
    for (const ShapeCase& c : kShapes) {
        EXPECT_EQ(isFixedText(c.text, c.decimals, c.mark), c.fixed) << c.text;
        EXPECT_EQ(isGeneralText(c.text, c.mark), c.general) << c.text;
    }
}

// The width is a minimum. "1234.57" has 7 characters in a field of 6 and stands unpadded, so the
// same number with a space before it is refused; "0.13" needs exactly two spaces, and one or three
// are refused.
TEST(NumberShape, FieldsArePaddedToTheirWidthAndNeverCut) {
    EXPECT_TRUE(isFixedField("  0.13", 6, 2, "."));
    EXPECT_TRUE(isFixedField("1234.57", 6, 2, "."));
    EXPECT_FALSE(isFixedField(" 1234.57", 6, 2, "."));
    EXPECT_FALSE(isFixedField(" 0.13", 6, 2, "."));
    EXPECT_FALSE(isFixedField("   0.13", 6, 2, "."));
    EXPECT_TRUE(isFixedField("      1E18", 10, 2, "."));
}

TEST(ReportShape, ReadsTheFieldsOfAResistorLine) {
    auto fields = readResistorLine("    199.53;  E24:     200.00,   0.24%;   -54.0dB", ".");
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)[1], "    200.00");
    // The separator "%;  " takes two of the three spaces before -54.0; the one left is the padding
    // that brings the field to 6 characters.
    EXPECT_EQ((*fields)[3], " -54.0");
    EXPECT_TRUE(readResistorLine("    199,53;  E24:     200,00,   0,24%;   -54,0dB", ","));
    EXPECT_FALSE(readResistorLine("    199.53;  E96:     200.00,   0.24%;   -54.0dB", "."));
    EXPECT_TRUE(readResistorLine("     51.19;  E96:      51.10,  -0.17%;   -52.0dB", ".", "E96"));
    EXPECT_FALSE(readResistorLine("    199.53;  E24:     200.00,   0.24%;   -54.00dB", "."));
    // One space fewer leaves " 0.24", 5 characters in a field of 6.
    EXPECT_FALSE(readResistorLine("    199.53;  E24:     200.00,  0.24%;   -54.0dB", "."));
    EXPECT_TRUE(readMaxErrorLine("Max Error:   4.49%", "."));
    EXPECT_FALSE(readMaxErrorLine("Max Error:  4.49%", "."));
    EXPECT_TRUE(readFactTotalLine("Fact Total:   99591.00", "."));
}

Effect line(const char* text) {
    return Effect::lineOf(text);
}

Effect point(ChartSeries series, double x, double y) {
    return Effect::pointOf(series, x, y);
}

// Builds a row at step 0, the only step position that a chain of one resistor has.
Effect row(long double desired, long double standard, long double error) {
    return Effect::rowOf({0, desired, standard, error, 0.0L, 0.0L});
}

// The effects of Total 100, Steps 0, "2", E24: one resistor of the whole total.
RecordedRun singleResistorRun() {
    RecordedRun run;
    // The edits below rely on these positions: 0 to 3 open the run, 4 is the row, 5 its line, 6 to
    // 8 its points, and 9 to 11 the summary.
    run.effects = {Effect::of(Effect::Kind::ClearReport),
                   Effect::of(Effect::Kind::ClearSeries, ChartSeries::Desired),
                   Effect::of(Effect::Kind::ClearSeries, ChartSeries::Standard),
                   Effect::of(Effect::Kind::ShowChart),
                   row(100000, 100000, 0),
                   line(" 100000.00;  E24:  100000.00,   0.00%;     0.0dB"),
                   point(ChartSeries::Desired, 0, 100000),
                   point(ChartSeries::Standard, 0, 100000),
                   point(ChartSeries::Error, 0, 0),
                   line(""),
                   line("Max Error:   0.00%"),
                   line("Fact Total:  100000.00")};
    return run;
}

TEST(RunCheck, AcceptsAWellFormedRunAndRejectsEachKindOfDamage) {
    const RecalcInputs inputs = recalcInputs({100, 0, "2"});
    // With window inputs the run must complete and deliver steps + 1 full resistor outputs, here
    // one.
    const RunCheckOptions window{true};
    EXPECT_EQ(runProblem(inputs, singleResistorRun(), window), "");

    RecordedRun missingPoint = singleResistorRun();
    // The error point then follows the desired one where the standard point is due.
    missingPoint.effects.erase(missingPoint.effects.begin() + 7);
    EXPECT_NE(runProblem(inputs, missingPoint, window), "");

    RecordedRun missingRow = singleResistorRun();
    missingRow.effects.erase(missingRow.effects.begin() + 4);
    EXPECT_NE(runProblem(inputs, missingRow, window), "");

    RecordedRun offSeries = singleResistorRun();
    // Row, line and points change together so that they still agree, which leaves series
    // membership to fail: 99 is not an E24 value.
    offSeries.effects[4] = row(100000, 99000, -1);
    offSeries.effects[5] = line(" 100000.00;  E24:   99000.00,  -1.00%;     0.0dB");
    offSeries.effects[7] = point(ChartSeries::Standard, 0, 99000);
    offSeries.effects[8] = point(ChartSeries::Error, 0, -1);
    EXPECT_NE(runProblem(inputs, offSeries, window), "");

    RecordedRun lineOfAnotherRow = singleResistorRun();
    lineOfAnotherRow.effects[5] = line(" 100000.00;  E24:  100000.00,   1.00%;     0.0dB");
    EXPECT_NE(runProblem(inputs, lineOfAnotherRow, window), "");

    RecordedRun lowMaximum = singleResistorRun();
    // The row's output agrees on 1 percent, while the summary still says 0.00%.
    lowMaximum.effects[4] = row(100000, 100000, 1);
    lowMaximum.effects[5] = line(" 100000.00;  E24:  100000.00,   1.00%;     0.0dB");
    lowMaximum.effects[8] = point(ChartSeries::Error, 0, 1);
    EXPECT_NE(runProblem(inputs, lowMaximum, window), "");

    RecordedRun wrongTotal = singleResistorRun();
    // One resistor allows a difference of about 0.01, and this one is 100.
    wrongTotal.effects[11] = line("Fact Total:  100100.00");
    EXPECT_NE(runProblem(inputs, wrongTotal, window), "");

    RecordedRun noSummary = singleResistorRun();
    noSummary.effects.resize(9);
    EXPECT_NE(runProblem(inputs, noSummary, window), "");

    RecordedRun pointMismatch = singleResistorRun();
    pointMismatch.effects[6] = point(ChartSeries::Desired, 0, 100100);
    EXPECT_NE(runProblem(inputs, pointMismatch, window), "");

    RecordedRun wrongFault = singleResistorRun();
    wrongFault.effects.resize(9);
    // The message fits the fault, so the refusal comes from window inputs not being allowed to
    // fail.
    wrongFault.end = RecordedRun::End::Overflow;
    wrongFault.message = "Floating point overflow";
    EXPECT_NE(runProblem(inputs, wrongFault, window), "");
}

TEST(RunCheck, DemandsTheConvertErrorAndItsMessageForABadDbText) {
    const RecalcInputs inputs = recalcInputs({100, 3, "1,5"});
    RecordedRun run = singleResistorRun();
    // A convert error must follow directly on the four opening effects.
    run.effects.resize(4);
    run.end = RecordedRun::End::ConvertError;
    run.message = "'1,5' is not a valid floating point value";
    EXPECT_EQ(runProblem(inputs, run), "");
    // The message is compared in full, so one added period is enough for a refusal.
    run.message = "'1,5' is not a valid floating point value.";
    EXPECT_NE(runProblem(inputs, run), "");
    run.end = RecordedRun::End::Completed;
    EXPECT_NE(runProblem(inputs, singleResistorRun()), "");
}

} // namespace
} // namespace stepatt::checks
