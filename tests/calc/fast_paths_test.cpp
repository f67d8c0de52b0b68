// SPDX-License-Identifier: GPL-3.0-or-later
// The library's number paths are built for speed; these tests hold them to the
// straightforward versions in reference_core over many inputs, digit for digit.
#include "calc/float_faults.h"
#include "calc/series_rounding.h"
#include "calc/text/float_parse.h"
#include "calc/text/number_text.h"
#include "tests/support/checks/recording_receiver.h"
#include "tests/support/checks/reference_core.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace stepatt {
namespace {

// Magnitudes spread evenly over the decades [lowDecade, highDecade), either sign.
class ValueSource {
public:
    // The exponent is drawn as a double and the power is taken in long double, so the result has
    // digits below double precision. A drawn exponent of 3.5 gives about 3162.3. The sign comes
    // from the low bit of a further draw.
    long double logUniform(int lowDecade, int highDecade) {
        std::uniform_real_distribution<double> exponent(lowDecade, highDecade);
        const long double v = std::pow(10.0L, static_cast<long double>(exponent(m_random)));
        return (m_random() & 1) ? -v : v;
    }
    // Gives 0 to n - 1. n must be above 0: zero would divide by zero, and a negative n would turn
    // into a huge unsigned divisor.
    int below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    // Moves v by -2 to 2 representable values, so a test hits both a critical value and its
    // closest neighbours. A draw of 0 gives steps = -2, which is two moves towards minus infinity;
    // a draw of 2 leaves v as it is.
    long double nudged(long double v) {
        // The counter runs towards zero from either side, so its sign, which picks the direction,
        // stays the same through the loop.
        for (int steps = below(5) - 2; steps != 0; steps += steps > 0 ? -1 : 1) {
            v = std::nextafter(v, steps > 0 ? std::numeric_limits<long double>::infinity()
                                            : -std::numeric_limits<long double>::infinity());
        }
        return v;
    }

private:
    // The seed is fixed and each test makes its own source, so a failing input turns up again on
    // the next run whatever other tests ran before.
    std::mt19937_64 m_random{20240611};
};

// The assertion's return leaves this helper alone, so a caller's loop goes on and later mismatches
// are reported too. The message prints the value with 18 decimals because the compared text may
// have rounded away the digit that matters.
void expectSameFixedText(long double value, int decimals) {
    ASSERT_EQ(FixedText(value, decimals, "."), reference::fixedText(value, decimals, "."))
        << reference::fixedText(value, 18, ".") << " with " << decimals << " decimals";
}

TEST(FastFixedText, MatchesTheReferenceOverAllMagnitudes) {
    ValueSource source;
    // 0 to 18 decimals over 44 decades, so some values round away to zero and others have more
    // digits than a 64-bit integer holds.
    for (int i = 0; i < 100000; ++i) {
        expectSameFixedText(source.logUniform(-22, 22), source.below(19));
    }
    // Nearly the whole range of the 80-bit long double, whose largest value is about 1.19e4932.
    // The bounds keep the inputs finite and clear of the subnormals, which the test of special
    // values touches.
    for (int i = 0; i < 5000; ++i) {
        expectSameFixedText(source.logUniform(-4930, 4931), source.below(19));
    }
}

TEST(FastFixedText, MatchesTheReferenceAtRoundingMidpointsAndPowersOfTen) {
    ValueSource source;
    for (int i = 0; i < 50000; ++i) {
        // A value like d.dd5 x 10^n, a few units of the last place either side.
        const int decimals = source.below(6);
        // With decimals = 2 the grid is 0.01. A draw of 1000123 becomes 123, and 123.5 * 0.01 =
        // 1.235 lies halfway between 1.23 and 1.24.
        const long double grid = std::pow(10.0L, static_cast<long double>(-decimals));
        const long double midpoint =
            (static_cast<long double>(source.below(2000000) - 1000000) + 0.5L) * grid;
        // Most decimal midpoints have no exact binary form, so the computed one already lies
        // slightly off. The nudge gives values on either side, where the last digit must go down
        // or up by the exact binary value.
        expectSameFixedText(source.nudged(midpoint), decimals);
    }
    for (int n = -30; n <= 30; ++n) {
        const long double power = std::pow(10.0L, static_cast<long double>(n));
        for (int decimals = 0; decimals <= 18; ++decimals) {
            // The neighbour just below a power tests the carry through a row of nines: slightly
            // less than 1000 with two decimals has to come out as 1000.00. Half a power is a
            // midpoint of its own, as 0.005 is at two decimals.
            for (const long double v : {std::nextafter(power, 0.0L), power,
                                        std::nextafter(power, 2 * power), 0.5L * power}) {
                expectSameFixedText(v, decimals);
                expectSameFixedText(-v, decimals);
            }
        }
    }
}

TEST(FastFixedText, MatchesTheReferenceForSpecialValues) {
    // The texts are compared, not the numbers, so the NaN can match although it is unequal to
    // itself. 999999999999999999.5 is exact in a 64-bit significand and rounds up to 19 digits at
    // zero decimals. 1.5e19 is above the largest signed 64-bit integer, about 9.22e18, and below
    // the largest unsigned one, about 1.84e19.
    const long double specials[] = {0.0L,
                                    -0.0L,
                                    std::numeric_limits<long double>::denorm_min(),
                                    std::numeric_limits<long double>::min(),
                                    std::numeric_limits<long double>::max(),
                                    std::numeric_limits<long double>::infinity(),
                                    -std::numeric_limits<long double>::infinity(),
                                    std::numeric_limits<long double>::quiet_NaN(),
                                    999999999999999999.5L,
                                    1e18L,
                                    1.5e19L};
    for (const long double v : specials) {
        for (int decimals = 0; decimals <= 18; ++decimals) {
            expectSameFixedText(v, decimals);
        }
    }
}

// Takes one value through the whole list of standard series. The comparison is exact, with no
// tolerance, and the first series that differs ends the check of this value.
void expectSameRounding(long double x) {
    for (const SeriesTable* series : kStandardSeries) {
        ASSERT_EQ(RoundToSeries(x, *series), reference::roundToSeries(x, *series))
            << reference::fixedText(x, 18, ".") << " in " << series->name;
    }
}

TEST(FastRoundToSeries, MatchesTheReferenceScan) {
    ValueSource source;
    for (int i = 0; i < 100000; ++i) {
        expectSameRounding(std::fabs(source.logUniform(0, 12)));
    }
    for (int i = 0; i < 20000; ++i) {
        // An exponent below 4932 still gives a finite long double, so this reaches the top decade
        // without passing infinity to the rounding.
        expectSameRounding(std::fabs(source.logUniform(0, 4932)));
        // Magnitudes from 0.001 to 1 with the sign kept: values below the first decade and
        // negative ones must also match the reference.
        expectSameRounding(source.logUniform(-3, 0));
    }
}

TEST(FastRoundToSeries, MatchesTheReferenceAtDecadesAndMidpoints) {
    ValueSource source;
    // The last decade stops at 4931 so that 2 * power, the target of the upward moves below, is
    // 2e4931 and still finite.
    for (int decade = 0; decade <= 4931; ++decade) {
        const long double power = reference::powerOfTen(decade);
        // Seven inputs a decade: the power and three neighbours on either side. A value just under
        // 1000 belongs to the decade of 100, so a decade found one too high or too low shows here.
        for (int step = -3; step <= 3; ++step) {
            long double x = power;
            for (int i = 0; i < std::abs(step); ++i) {
                x = std::nextafter(x, step > 0 ? 2 * power : 0.0L);
            }
            expectSameRounding(x);
        }
    }
    // Captures the source by reference, so the nudges go on along one random sequence from table
    // to table instead of repeating.
    const auto midpoints = [&](const auto& table) {
        // Written as i + 1 < size so that an empty table gives no pass; size() - 1 would wrap
        // round to a huge unsigned number.
        for (std::size_t i = 0; i + 1 < table.size(); ++i) {
            const long double mid = (table[i] + table[i + 1]) / 2;
            for (int decade = 0; decade <= 30; ++decade) {
                expectSameRounding(source.nudged(mid * reference::powerOfTen(decade)));
            }
        }
    };
    for (const SeriesTable* series : kStandardSeries) {
        midpoints(series->decade);
    }
}

// Holds two fast parsers to the reference: ParseFloatText and the variant that ignores the inexact
// flag. They must agree on whether the text is a number, on the value, and on the sign.
void expectSameParse(const std::string& text) {
    long double fast = 0.0L;
    long double slow = 0.0L;
    bool fastValid = true;
    bool slowValid = true;
    try {
        fast = ParseFloatText(text, ".");
    } catch (const EConvertError&) {
        fastValid = false;
    }
    try {
        slow = reference::parseFloatText(text, ".");
    } catch (const EConvertError&) {
        slowValid = false;
    }
    // Validity comes first: after a refusal the values are still the zeros they started with, and
    // comparing them would prove nothing.
    ASSERT_EQ(fastValid, slowValid) << "'" << text << "'";
    if (fastValid) {
        ASSERT_EQ(fast, slow) << "'" << text << "'";
        // -0.0 == 0.0 holds, so a lost minus sign in a text such as "-0" shows up in the sign bit
        // and not in the comparison above.
        ASSERT_EQ(std::signbit(fast), std::signbit(slow)) << "'" << text << "'";
        const long double inRun = parseFloatTextIgnoringInexact(text, ".");
        ASSERT_EQ(inRun, slow) << "'" << text << "'";
        ASSERT_EQ(std::signbit(inRun), std::signbit(slow)) << "'" << text << "'";
    } else {
        ASSERT_THROW(parseFloatTextIgnoringInexact(text, "."), EConvertError) << "'" << text << "'";
    }
    // The flags are sticky: once raised they stay up until cleared. Checking after each text names
    // the first one that leaves a fault flag behind, even if its value was right.
    ASSERT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0) << "'" << text << "'";
}

TEST(FastParseFloatText, MatchesTheReferenceParse) {
    ValueSource source;
    // The order matters, as the draws below pick by index: 0 to 4 may start a text, 5 to 7
    // introduce an exponent, and the whole list may end it.
    const std::string pieces[] = {"", " ", "-", "+", ".", "e", "E-", "e+", "0", "00"};
    for (int i = 0; i < 50000; ++i) {
        std::string text = pieces[source.below(5)];
        // Up to 23 digits, more than a 64-bit integer can hold, so the parser also has to deal
        // with digits beyond its significand.
        const int integerDigits = source.below(24);
        for (int d = 0; d < integerDigits; ++d) {
            text += static_cast<char>('0' + source.below(10));
        }
        if (source.below(3) != 0) {
            text += '.';
            const int fractionDigits = source.below(30);
            for (int d = 0; d < fractionDigits; ++d) {
                text += static_cast<char>('0' + source.below(10));
            }
        }
        // Exponents run to 5099, past the long double's limit of about 4932 in both directions, so
        // overflow and underflow are among the inputs.
        if (source.below(3) == 0) {
            text += pieces[5 + source.below(3)] + std::to_string(source.below(5100));
        }
        // One text in four gets a piece at its end. A trailing "e" or "-" makes most texts
        // invalid, which gives the refusals something to match.
        text += source.below(4) == 0 ? pieces[source.below(10)] : "";
        expectSameParse(text);
    }
    // 0 to 100 in steps of 0.1, written as GeneralText writes them: p = 37 is parsed from the text
    // for 3.7.
    for (int p = 0; p <= 1000; ++p) {
        expectSameParse(GeneralText(p / 10.0L, "."));
    }
}

TEST(FastRecalculation, MatchesTheReferenceRun) {
    // The lists hold ordinary inputs next to a zero and a negative total, no steps, and a negative
    // dB, so runs with unusual input must report the same as the reference too.
    const std::int32_t totals[] = {1, 7, 100, 999, 4321, 9999, -5, 0};
    const std::int32_t steps[] = {0, 1, 5, 27, 333};
    const char* dbTexts[] = {"0.1", "0.5", "2", "3.7", "9.6", "10", "-2", "45"};
    for (const SeriesTable* series : kStandardSeries) {
        for (const std::int32_t total : totals) {
            for (const std::int32_t stepCount : steps) {
                for (const char* db : dbTexts) {
                    const RecalcInputs inputs = recalcInputs({total, stepCount, db, series});
                    checks::RecordingReceiver fast;
                    const RunResult result = recalculate(inputs, fast);
                    const reference::Report slow = reference::recalculate(inputs);
                    ASSERT_EQ(fast.lines, slow.lines) << total << " " << stepCount << " " << db;
                    ASSERT_EQ(fast.rows, slow.rows);
                    ASSERT_EQ(result.rows, slow.rows);
                    ASSERT_EQ(result.standardOhm, slow.standardOhm);
                    // Equal sizes are asserted before the loop, as it indexes both lists by the
                    // length of the reference's.
                    ASSERT_EQ(fast.points.size(), slow.points.size());
                    for (std::size_t i = 0; i < slow.points.size(); ++i) {
                        ASSERT_EQ(fast.points[i].series, slow.points[i].series);
                        ASSERT_EQ(fast.points[i].x, slow.points[i].x);
                        ASSERT_EQ(fast.points[i].y, slow.points[i].y);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace stepatt
