// SPDX-License-Identifier: GPL-3.0-or-later
// A user's text made well-formed UTF-8: one rule for every file and output, the one the JSON
// library follows, with each maximal ill-formed part one U+FFFD.
#include "calc/text/utf8_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <string>

namespace stepatt {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

struct Replaced {
    const char* what;
    std::string text;
    std::string wellFormed;
    friend void PrintTo(const Replaced& c, std::ostream* out) { *out << c.what; }
};

class ReplacementCharacters : public ::testing::TestWithParam<Replaced> {};

TEST_P(ReplacementCharacters, ReplaceEachIllFormedPart) {
    EXPECT_EQ(withReplacementCharacters(GetParam().text), GetParam().wellFormed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReplacementCharacters,
    ::testing::Values(
        Replaced{"UTF-8 stays", "bag \xCE\xA9 \xF0\x9F\x98\x80", "bag \xCE\xA9 \xF0\x9F\x98\x80"},
        Replaced{"controls stay", "\x1b\xC2\x9B\xE2\x80\xAE", "\x1b\xC2\x9B\xE2\x80\xAE"},
        Replaced{"a Latin-1 letter", "R\xE9sistance", "R" + kReplacement + "sistance"},
        Replaced{"a character cut short is one", "\xE2\x82x", kReplacement + "x"},
        Replaced{"four bytes cut short", "\xF0\x9F\x98", kReplacement},
        Replaced{"a surrogate is three", "\xED\xA0\x80",
                 kReplacement + kReplacement + kReplacement},
        Replaced{"an overlong slash is two", "\xC0\xAF", kReplacement + kReplacement},
        Replaced{"beyond U+10FFFF", "\xF4\x90\x80\x80",
                 kReplacement + kReplacement + kReplacement + kReplacement},
        Replaced{"a lone continuation byte", "a\x80z", "a" + kReplacement + "z"},
        Replaced{"empty", "", ""}));

// Random bytes, UTF-8 and not: the JSON library replaces them as the rule does.
TEST(ReplacementCharactersProperty, AsTheJsonLibraryReplaces) {
    std::mt19937 random(32);
    std::uniform_int_distribution<int> length(0, 12);
    // Bytes around the edges of UTF-8's ranges more often than the others.
    const char kEdges[] = "\x00\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xEC\xED"
                          "\xEE\xEF\xF0\xF1\xF3\xF4\xF5\xFF a";
    const std::string edges(kEdges, sizeof kEdges - 1);
    std::uniform_int_distribution<std::size_t> pick(0, edges.size() + 255);
    for (int trial = 0; trial < 200000; ++trial) {
        std::string text;
        for (int i = length(random); i > 0; --i) {
            const std::size_t p = pick(random);
            text += p < edges.size() ? edges[p] : static_cast<char>(p - edges.size());
        }
        const std::string replaced = withReplacementCharacters(text);
        ASSERT_EQ(
            nlohmann::json(replaced).dump(),
            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
            << testing::PrintToString(text);
    }
}

} // namespace
} // namespace stepatt
