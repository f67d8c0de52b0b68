// SPDX-License-Identifier: GPL-3.0-or-later
// Texts as messages show them: escaped where a terminal or a window would act on them or show
// nothing, and cut short however long they are.
#include "calc/design/quoted_text.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace stepatt::design {
namespace {

struct Shown {
    const char* what;
    std::string text;
    std::string escaped;
    std::string quoted; // quotedText with 12 bytes
    std::string tail;   // quotedTail with 12 bytes
};

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << shown.what;
}

class ShownText : public ::testing::TestWithParam<Shown> {};

TEST_P(ShownText, IsEscapedAndCut) {
    const Shown& shown = GetParam();
    EXPECT_EQ(escapedText(shown.text), shown.escaped);
    EXPECT_EQ(quotedText(shown.text, 12), shown.quoted);
    EXPECT_EQ(quotedTail(shown.text, 12), shown.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShownText,
    ::testing::Values(
        Shown{"plain", "E24", "E24", "\"E24\"", "\"E24\""},
        Shown{"quote and backslash", "a\"b\\c", "a\"b\\c", "\"a\\\"b\\\\c\"", "\"a\\\"b\\\\c\""},
        Shown{"escape and bell", "\x1b]0;X\a", "\\u001b]0;X\\u0007", "\"\\u001b]0;X...\"",
              "\"...]0;X\\u0007\""},
        Shown{"delete", "a\x7f", "a\\u007f", "\"a\\u007f\"", "\"a\\u007f\""},
        Shown{"C1 control sequence introducer",
              "\xc2\x9b"
              "2J",
              "\\u009b2J", "\"\\u009b2J\"", "\"\\u009b2J\""},
        // A terminal or a window would show the text after it reordered.
        Shown{"right-to-left override",
              "a\xe2\x80\xae"
              "cba",
              "a\\u202ecba", "\"a\\u202ecba\"", "\"a\\u202ecba\""},
        Shown{"isolate and mark", "\xe2\x81\xa6\xe2\x80\x8f\xd8\x9c", "\\u2066\\u200f\\u061c",
              "\"\\u2066\\u200f...\"", "\"...\\u200f\\u061c\""},
        Shown{"narrow no-break space after the overrides stays", "\xe2\x80\xaf", "\xe2\x80\xaf",
              "\"\xe2\x80\xaf\"", "\"\xe2\x80\xaf\""},
        Shown{"no-break space stays",
              "1\xc2\xa0"
              "5",
              "1\xc2\xa0"
              "5",
              "\"1\xc2\xa0"
              "5\"",
              "\"1\xc2\xa0"
              "5\""},
        Shown{"byte outside UTF-8", "x\xff", "x\\xff", "\"x\\xff\"", "\"x\\xff\""},
        Shown{"sequence cut short", "\xe2\x82", "\\xe2\\x82", "\"\\xe2\\x82\"", "\"\\xe2\\x82\""},
        Shown{"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\xed\\xa0\\x80\"",
              "\"\\xed\\xa0\\x80\""},
        Shown{"overlong slash", "\xc0\xaf", "\\xc0\\xaf", "\"\\xc0\\xaf\"", "\"\\xc0\\xaf\""},
        Shown{"long", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz",
              "\"abcdefghijkl...\"", "\"...opqrstuvwxyz\""},
        // The limit is on what shows: twelve deletes would show as 72 bytes.
        Shown{"long in escapes", std::string(12, '\x7f'), repeated("\\u007f", 12),
              "\"\\u007f\\u007f...\"", "\"...\\u007f\\u007f\""},
        // A character is kept whole or left out.
        Shown{"characters at the cut",
              "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac",
              "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac",
              "\"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac...\"",
              "\"...\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\""}));

} // namespace
} // namespace stepatt::design
