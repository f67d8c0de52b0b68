// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/decimal_mark.h"
#include "tests/support/decimal_mark_scope.h"

#include <gtest/gtest.h>
#include <string>

namespace stepatt {
namespace {

// Checks that the decimal mark is the separator in force when that is exactly one well-formed
// UTF-8 character, and a full stop otherwise. Each row sets its separator through one scope
// object, then both functions are asked about it.
TEST(DecimalMark, OneCharacterOrFullStop) {
    EXPECT_EQ(DecimalMark(), ".");
    test::DecimalMarkScope scope(".");
    const std::pair<std::string, std::string> cases[] = {
        {",", ","},
        {"\xD9\xAB", "\xD9\xAB"},         // two-byte character
        {"\xE2\x80\xA4", "\xE2\x80\xA4"}, // three-byte character
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"", "."},
        {",,", "."},
        {"ab", "."},
        {"\xD9", "."},             // cut sequence
        {"\xC0\xAE", "."},         // overlong form of "."
        {"\xED\xA0\x80", "."},     // surrogate
        {"\xF4\x90\x80\x80", "."}, // beyond U+10FFFF
        {"\x80", "."},             // stray continuation byte
    };
    for (const auto& [separator, mark] : cases) {
        scope.change(separator);
        EXPECT_EQ(DecimalMark(), mark) << separator;
        // The mark column also tells whether the separator qualifies: "ab" yields ".", which
        // differs from it, so false is expected.
        EXPECT_EQ(isSingleCharacter(separator), mark == separator) << separator;
    }
}

} // namespace
} // namespace stepatt
