// SPDX-License-Identifier: GPL-3.0-or-later
// A JSON document read with extended numbers: decimals to their nearest extended, integers kept,
// and what is refused with the line and column or the path of the value.
#include "calc/design/json_tree.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <variant>

namespace stepatt::design {
namespace {

// Runs JSON texts through parseJsonTree, which gives either a tree or an error with a message.
// Texts that must parse go through this helper, which reports an unexpected error as a test
// failure and hands back an empty tree. Texts that must be refused go straight to the parser in a
// parameterised suite that compares the message. The depth limit is passed with each parse, 8
// unless a test gives another.
ExtendedJson read(std::string_view text, int maxDepth = 8) {
    auto tree = parseJsonTree(text, maxDepth);
    if (const auto* error = std::get_if<JsonTreeError>(&tree)) {
        // The fatal assertions return from a void function, so they cannot be used here; this one
        // records the failure and goes on.
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<ExtendedJson>(std::move(tree));
}

TEST(JsonTree, DecimalsAreTheNearestExtendedAndIntegersStayIntegers) {
    const ExtendedJson tree =
        read(R"({"total_kohm": 0.1, "positions": 24, "seed": 18446744073709551615,
                                       "taps": [0, 2.5, -3e2], "name": "x", "none": null})");
    EXPECT_EQ(tree["total_kohm"].get<long double>(), 0.1L);
    // Catches a parser that goes through double: 0.1 rounded to double and then widened is not
    // 0.1L. It holds only where long double is wider than double.
    EXPECT_NE(tree["total_kohm"].get<long double>(), static_cast<long double>(0.1));
    EXPECT_TRUE(tree["positions"].is_number_integer());
    EXPECT_EQ(tree["positions"].get<std::int64_t>(), 24);
    // The largest unsigned 64-bit integer: a signed one cannot hold it, and a double would round
    // it up by one.
    EXPECT_EQ(tree["seed"].get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_TRUE(tree["taps"][0].is_number_integer());
    EXPECT_EQ(tree["taps"][1].get<long double>(), 2.5L);
    EXPECT_EQ(tree["taps"][2].get<long double>(), -300);
    EXPECT_EQ(tree["name"], "x");
    EXPECT_TRUE(tree["none"].is_null());
}

TEST(JsonTree, ANumberBeyondTheDoubleButWithinExtendedIsKept) {
    // As doubles these would become infinity and zero.
    const ExtendedJson tree = read(R"({"deep": 1e4000, "tiny": 1e-4000})");
    EXPECT_EQ(tree["deep"].get<long double>(), 1e4000L);
    EXPECT_EQ(tree["tiny"].get<long double>(), 1e-4000L);
}

struct BrokenJson {
    const char* what;
    std::string text;
    int maxDepth;
    std::string message; // the whole message, or the start of one that quotes the library
    friend void PrintTo(const BrokenJson& c, std::ostream* os) { *os << c.what; }
};

class BrokenJsonTree : public ::testing::TestWithParam<BrokenJson> {};

TEST_P(BrokenJsonTree, IsRefusedSayingWhereAndWhat) {
    const BrokenJson& c = GetParam();
    const auto tree = parseJsonTree(c.text, c.maxDepth);
    ASSERT_TRUE(std::holds_alternative<JsonTreeError>(tree));
    const std::string& message = std::get<JsonTreeError>(tree).message;
    // The expected text itself picks the comparison: after the position, a syntax error goes on in
    // the library's wording, so only its start is compared. Other messages must match in full.
    if (c.message.starts_with("not valid JSON")) {
        EXPECT_TRUE(message.starts_with(c.message)) << message;
    } else {
        EXPECT_EQ(message, c.message);
    }
}

// In "[[[1]]]" the array at [0][0] is the third level, one over the limit of 2. The value inside
// eight arrays has a path of eight steps: the first two and last three are shown, and the three
// between are counted. A key that is not a plain name is quoted in brackets, as in ["a b"][0].
// Columns count from 1, and a text that ends too early is reported one past its last character:
// "a": 1 with its quotes has six, hence column 7.
INSTANTIATE_TEST_SUITE_P(
    Documents, BrokenJsonTree,
    ::testing::Values(
        BrokenJson{"a key given twice", R"({"a": 1, "a": 2})", 8,
                   R"(the field "a" appears twice in the document)"},
        BrokenJson{"a key given twice deeper", R"({"law": {"kind": "taps", "kind": "equal"}})", 8,
                   R"(the field "kind" appears twice in law)"},
        BrokenJson{"a key given twice under a key of any text", R"({"a b": [{"x": 1, "x": 2}]})", 8,
                   R"(the field "x" appears twice in ["a b"][0])"},
        BrokenJson{"a number too large for extended", R"({"law": {"taps_db": [0, 1e5000]}})", 8,
                   R"(law.taps_db[1]: the number "1e5000" is too large for extended precision)"},
        BrokenJson{"nesting deeper than allowed", "[[[1]]]", 2,
                   "[0][0] nests deeper than 2 levels"},
        BrokenJson{"a deep path shows its ends", "[[[[[[[[1e99999]]]]]]]]", 10,
                   R"([0][0][... 3 levels ...][0][0][0]: the number "1e99999" is too large for )"
                   "extended precision"},
        BrokenJson{"something after the document", R"({"a": 1} x)", 8,
                   "not valid JSON at line 1, column 10: syntax error"},
        BrokenJson{"a comment", "// a design\n{}", 8,
                   "not valid JSON at line 1, column 1: syntax error"},
        BrokenJson{"an unclosed object on its second line", "{\n\"a\": 1", 8,
                   "not valid JSON at line 2, column 7: syntax error"},
        BrokenJson{"nothing", "", 8, "not valid JSON at line 1, column 1: syntax error"}));

} // namespace
} // namespace stepatt::design
