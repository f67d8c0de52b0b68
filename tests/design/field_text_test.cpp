// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/field_text.h"
#include "tests/support/same_bits.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace stepatt::design {
namespace {

using test::sameBits;

// Checks the readers that turn typed text into numbers and the writers that turn numbers back into
// text. Two parameterised suites share this case: a text, the decimal mark, and the expected
// value, or nothing where the text must be refused. Single values come back as an optional, lists
// as a variant holding either the values or the problem with the first bad entry. The list writer
// is checked by feeding its text back to the list reader with the same mark.
struct DecimalCase {
    std::string text;
    // A string rather than a char, since "٫" takes two bytes in UTF-8.
    std::string mark;
    std::optional<long double> value; // nothing: not a number
    friend void PrintTo(const DecimalCase& c, std::ostream* os) {
        *os << '"' << c.text << "\" with mark \"" << c.mark << '"';
    }
};

class ReadDecimal : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ReadDecimal, GivesTheExtendedNearestToTheText) {
    const DecimalCase& c = GetParam();
    const std::optional<long double> value = readDecimal(c.text, c.mark);
    // Both sides must agree on whether there is a number before either is dereferenced: the test
    // below looks at value alone, and this line makes c.value present with it.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_TRUE(sameBits(*value, *c.value)) << static_cast<double>(*value);
    }
}

// The L on the expected literals matters: 2.35 without it is the nearest double, not the nearest
// extended. "2,35" is a number under the mark "," and refused under ".". "1e99999" lies beyond the
// extended range and gives nothing rather than infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadDecimal,
    ::testing::Values(DecimalCase{"100", ".", 100.0L}, DecimalCase{" 2.35 ", ".", 2.35L},
                      DecimalCase{"+1", ".", 1.0L}, DecimalCase{".5", ".", 0.5L},
                      DecimalCase{"5.", ".", 5.0L}, DecimalCase{"-0.25", ".", -0.25L},
                      DecimalCase{"1e3", ".", 1000.0L}, DecimalCase{"1.5E-3", ".", 0.0015L},
                      DecimalCase{"007", ".", 7.0L}, DecimalCase{"0.001", ".", 0.001L},
                      // The locale's mark, and "." beside it.
                      DecimalCase{"2,35", ",", 2.35L}, DecimalCase{"2.35", ",", 2.35L},
                      DecimalCase{"2٫35", "٫", 2.35L},
                      // Not numbers.
                      DecimalCase{"", ".", std::nullopt}, DecimalCase{" ", ".", std::nullopt},
                      DecimalCase{".", ".", std::nullopt}, DecimalCase{"-", ".", std::nullopt},
                      DecimalCase{"1.2.3", ".", std::nullopt},
                      DecimalCase{"2,35", ".", std::nullopt}, DecimalCase{"1e", ".", std::nullopt},
                      DecimalCase{"e3", ".", std::nullopt}, DecimalCase{"12k", ".", std::nullopt},
                      DecimalCase{"1e99999", ".", std::nullopt},
                      DecimalCase{"nan", ".", std::nullopt},
                      DecimalCase{"inf", ".", std::nullopt}));

// A fixture of its own keeps the two sets of cases apart: readDecimal has to refuse "12k", while
// here a multiplier is welcome.
class ReadResistance : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ReadResistance, TakesMultipliersAsPartsListsWriteThem) {
    const DecimalCase& c = GetParam();
    const std::optional<long double> value = readResistance(c.text, c.mark);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_TRUE(sameBits(*value, *c.value)) << static_cast<double>(*value);
    }
}

// A letter may stand where the mark would: "4k7" is 4.7 times 1000, so 4700, and "4R7" is 4.7. A
// text with both, "4.7k7", is refused. Case counts for M, as "1m" is refused, but not for k. A
// space may come before the letter, as in " 2 G2 ", but not between digits, as in "4 7k". An
// exponent goes only without a multiplier: "1.5e3" is read, "1e3k" is not.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadResistance,
    ::testing::Values(DecimalCase{"47k", ".", 47000.0L}, DecimalCase{"4k7", ".", 4700.0L},
                      DecimalCase{"1M", ".", 1e6L}, DecimalCase{"2M2", ".", 2.2e6L},
                      DecimalCase{"2.2 M", ".", 2.2e6L}, DecimalCase{"1000M", ".", 1e9L},
                      DecimalCase{"470", ".", 470.0L}, DecimalCase{"470 Ω", ".", 470.0L},
                      DecimalCase{"47 kohm", ".", 47000.0L}, DecimalCase{"10K", ".", 10000.0L},
                      DecimalCase{"4,7k", ",", 4700.0L}, DecimalCase{"100.1k", ".", 100100.0L},
                      DecimalCase{"1.5e3", ".", 1500.0L}, DecimalCase{"1G", ".", 1e9L},
                      DecimalCase{" 2 G2 ", ".", 2.2e9L}, DecimalCase{"4R7", ".", 4.7L},
                      DecimalCase{"49R9", ".", 49.9L},
                      // Not resistances.
                      DecimalCase{"k", ".", std::nullopt}, DecimalCase{"4r7", ".", std::nullopt},
                      DecimalCase{"1m", ".", std::nullopt}, DecimalCase{"4 7k", ".", std::nullopt},
                      DecimalCase{"4k7k", ".", std::nullopt},
                      DecimalCase{"4.7k7", ".", std::nullopt},
                      DecimalCase{"47m", ".", std::nullopt}, DecimalCase{"1e3k", ".", std::nullopt},
                      DecimalCase{"47 kΩ x", ".", std::nullopt}, DecimalCase{"", ".", std::nullopt},
                      DecimalCase{"-", ".", std::nullopt}));

TEST(ReadWholeNumber, TakesDigitsOnly) {
    EXPECT_EQ(readWholeNumber(" 24 "), 24);
    EXPECT_EQ(readWholeNumber("+10000"), 10000);
    EXPECT_EQ(readWholeNumber("-3"), -3);
    EXPECT_EQ(readWholeNumber("2.5"), std::nullopt);
    EXPECT_EQ(readWholeNumber(""), std::nullopt);
    EXPECT_EQ(readWholeNumber("1e3"), std::nullopt);
    // Twenty nines exceed even an unsigned 64-bit integer; the result is nothing, not a wrapped or
    // clamped number.
    EXPECT_EQ(readWholeNumber("99999999999999999999"), std::nullopt);
}

TEST(ReadDecimalList, SeparatesByCommaSemicolonOrSpace) {
    const auto list = readDecimalList("0, 1;2  4\t6,10", ".");
    ASSERT_TRUE(std::holds_alternative<std::vector<long double>>(list));
    EXPECT_EQ(std::get<std::vector<long double>>(list),
              (std::vector<long double>{0, 1, 2, 4, 6, 10}));
}

TEST(ReadDecimalList, TakesTheCommaAsTheMarkWhereTheLocaleDoes) {
    // Here the comma belongs to the number: "1,5" is the one entry 1.5, and semicolons separate.
    const auto list = readDecimalList("0; 1,5; 3", ",");
    ASSERT_TRUE(std::holds_alternative<std::vector<long double>>(list));
    EXPECT_EQ(std::get<std::vector<long double>>(list), (std::vector<long double>{0, 1.5L, 3}));
}

TEST(ReadDecimalList, NamesTheFirstEntryThatIsNotANumber) {
    const auto list = readDecimalList("0, 1, x2, y", ".");
    ASSERT_TRUE(std::holds_alternative<ListProblem>(list));
    // entry counts from 0 and the message from 1, so "x2" has index 2 and shows as entry 3. The
    // later "y" goes unreported.
    EXPECT_EQ(std::get<ListProblem>(list).entry, 2u);
    EXPECT_EQ(std::get<ListProblem>(list).message, "entry 3, \"x2\", is not a number");
    EXPECT_EQ(std::get<ListProblem>(list).reason, "\"x2\", is not a number");
}

TEST(ReadDecimalList, OfNothingIsEmpty) {
    for (const char* nothing : {"", "  \t"}) {
        const auto list = readDecimalList(nothing, ".");
        ASSERT_TRUE(std::holds_alternative<std::vector<long double>>(list));
        EXPECT_TRUE(std::get<std::vector<long double>>(list).empty());
    }
}

// As the report tool's --taps reads it: "0,,2" is no list of two taps, nor " , " an empty one.
TEST(ReadDecimalList, NamesAnEmptyEntry) {
    // A comma or semicolon closes an entry even when nothing stands before it, while a run of
    // spaces is one separator. "0, 1," therefore has an empty third entry, index 2.
    for (const auto& [text, entry] : {std::pair{"0,,2", 1u}, std::pair{" , ", 0u},
                                      std::pair{"0, 1,", 2u}, std::pair{"0;;1", 1u}}) {
        const auto list = readDecimalList(text, ".");
        ASSERT_TRUE(std::holds_alternative<ListProblem>(list)) << text;
        EXPECT_EQ(std::get<ListProblem>(list).entry, entry) << text;
        EXPECT_EQ(std::get<ListProblem>(list).message,
                  "entry " + std::to_string(entry + 1) + ", left empty")
            << text;
    }
}

TEST(DecimalListText, ReadsBackToTheSameValues) {
    const std::vector<long double> taps{0, 0.05L, 1.5L, 20, 60.35L};
    for (const std::string mark : {".", ","}) {
        const std::string text = decimalListText(taps, mark);
        const auto back = readDecimalList(text, mark);
        ASSERT_TRUE(std::holds_alternative<std::vector<long double>>(back)) << text;
        EXPECT_EQ(std::get<std::vector<long double>>(back), taps) << text;
    }
    // The separator is a semicolon because the comma is the mark: "0, 0,05" could not be split
    // back into two values.
    EXPECT_EQ(decimalListText(taps, ","), "0; 0,05; 1,5; 20; 60,35");
}

TEST(DecimalText, IsTheShortestInTheMark) {
    EXPECT_EQ(decimalText(100.1L, ","), "100,1");
    EXPECT_EQ(decimalText(2.0L, "."), "2");
    EXPECT_EQ(decimalText(0.001L, "٫"), "0٫001");
}

} // namespace
} // namespace stepatt::design
