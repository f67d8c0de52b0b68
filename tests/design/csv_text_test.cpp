// SPDX-License-Identifier: GPL-3.0-or-later
// A text field of the CSV files the program writes: what a spreadsheet would run as a formula
// or a terminal act on made harmless, everything else as it is.
#include "calc/design/csv_text.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace stepatt {
namespace {

struct Field {
    const char* what;
    std::string text;
    std::string written;
    friend void PrintTo(const Field& field, std::ostream* out) { *out << field.what; }
};

class CsvTextField : public ::testing::TestWithParam<Field> {};

TEST_P(CsvTextField, IsWrittenHarmless) {
    EXPECT_EQ(csvText(GetParam().text), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CsvTextField,
    ::testing::Values(
        Field{"plain", "bag 3", "bag 3"}, Field{"empty", "", ""},
        Field{"formula", "=HYPERLINK(\"http://x\",\"y\")",
              "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        Field{"plus", "+1+1", "'+1+1"}, Field{"minus", "-2+3", "'-2+3"},
        Field{"a value's text below zero", "-1.38 k\xCE\xA9", "'-1.38 k\xCE\xA9"},
        Field{"at", "@SUM(A1:A9)", "'@SUM(A1:A9)"},
        // Escaped, they start with a backslash, which starts nothing.
        Field{"tab", "\t=1", "\\u0009=1"}, Field{"carriage return", "\r=1", "\\u000d=1"},
        Field{"a formula's sign inside", "bag=3-4", "bag=3-4"},
        Field{"an apostrophe already", "'=1", "'=1"},
        Field{"comma", "bag 3, red", "\"bag 3, red\""},
        Field{"quote", "the \"red\" bag", "\"the \"\"red\"\" bag\""},
        Field{"C1 control sequence introducer",
              "\xC2\x9B"
              "2J",
              "\\u009b2J"},
        Field{"right-to-left override",
              "a\xE2\x80\xAE"
              "cba",
              "a\\u202ecba"},
        Field{"not UTF-8: U+FFFD, as in JSON", "R\xE9sistance", "R\xEF\xBF\xBDsistance"},
        Field{"not UTF-8 at the start", "\xFF=1", "\xEF\xBF\xBD=1"},
        Field{"other scripts stay", "\xE6\xA1\x90 4k7 \xCE\xA9", "\xE6\xA1\x90 4k7 \xCE\xA9"}));

} // namespace
} // namespace stepatt
