// SPDX-License-Identifier: GPL-3.0-or-later
// The list of kinds: the series chain first, each kind found by its name in any letter case and
// no other text, and the common inputs each one designs from.
#include "calc/network/kind.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>

namespace stepatt::network {
namespace {

TEST(Kinds, TheSeriesChainFirstEachNamedOnce) {
    ASSERT_FALSE(kinds().empty());
    EXPECT_EQ(kinds().front(), &seriesChainKind());
    std::set<std::string> names;
    for (const Kind* kind : kinds()) {
        EXPECT_FALSE(kind->name().empty());
        EXPECT_FALSE(kind->title().empty()) << kind->name();
        EXPECT_TRUE(names.insert(std::string(kind->name())).second) << kind->name();
        ASSERT_FALSE(kind->roundings().empty()) << kind->name();
        EXPECT_EQ(kind->roundings().front(), Rounding::Nearest) << kind->name();
        EXPECT_GE(kind->polesPerChannel(), 1) << kind->name();
        EXPECT_FALSE(kind->uses(Field::Load)) << kind->name(); // every kind takes the load
    }
}

TEST(Kinds, OnlyTheSeriesChainHasATotalAndTheRotaryKindsALaw) {
    EXPECT_TRUE(seriesChainKind().uses(Field::Total));
    EXPECT_TRUE(seriesChainKind().uses(Field::Law));
    for (const char* name : {"shunt", "ladder"}) {
        EXPECT_FALSE(findKind(name)->uses(Field::Total)) << name;
        EXPECT_TRUE(findKind(name)->uses(Field::Law)) << name;
    }
    EXPECT_FALSE(findKind("relay")->uses(Field::Total));
    EXPECT_FALSE(findKind("relay")->uses(Field::Law)); // its sections make its codes
}

struct Lookup {
    const char* text;
    const char* kind; // as kinds() names it; none for no kind
    friend void PrintTo(const Lookup& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class FindKind : public ::testing::TestWithParam<Lookup> {};

TEST_P(FindKind, TakesTheNameInAnyLetterCaseAndNothingElse) {
    const Kind* found = findKind(GetParam().text);
    if (GetParam().kind == nullptr) {
        EXPECT_EQ(found, nullptr) << found->name();
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name(), GetParam().kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, FindKind,
                         ::testing::Values(Lookup{"series", "series"}, Lookup{"LADDER", "ladder"},
                                           Lookup{"ShUnT", "shunt"}, Lookup{"Relay", "relay"},
                                           Lookup{"", nullptr}, Lookup{"lad", nullptr},
                                           Lookup{"ladders", nullptr}, Lookup{"ladder ", nullptr},
                                           Lookup{" relay", nullptr},
                                           Lookup{"s\xC3\xA9ries", nullptr},
                                           Lookup{"chain", nullptr}));

} // namespace
} // namespace stepatt::network
