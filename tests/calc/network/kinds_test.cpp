// SPDX-License-Identifier: GPL-3.0-or-later
// The list of kinds: the series chain first, each kind found by its name in any letter case and
// no other text, the common inputs each one designs from, and where a kind's own parameters
// place its last position.
#include "calc/network/kind.h"
#include "calc/network/parameter.h"
#include "calc/network/relay.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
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

struct LastCase {
    const char* kind;
    std::int64_t sections; // the relay's; the other kinds take none
    long double stepDb;
    std::optional<long double> db; // none: the kind's law places it, or no such count
    long double number;
    const char* with;
    friend void PrintTo(const LastCase& c, std::ostream* os) {
        *os << c.kind << ' ' << c.sections << " x " << static_cast<double>(c.stepDb);
    }
};

class LastPositionOfKind : public ::testing::TestWithParam<LastCase> {};

// Only the relay's parameters place its last position: code 2^N - 1 at (2^N - 1) x step, the
// step's fault when it is too deep; a count outside its row is left to the count's own check.
TEST_P(LastPositionOfKind, IsTheRelaysLastCodeAlone) {
    const LastCase& c = GetParam();
    const Kind* kind = findKind(c.kind);
    ASSERT_NE(kind, nullptr);
    ParameterValues values = defaultParameterValues();
    values.set(kRelaySectionsParameter, static_cast<long double>(c.sections));
    values.set(kRelayStepParameter, c.stepDb);
    const std::optional<LastPosition> last = kind->lastPosition(values);
    if (!c.db) {
        EXPECT_FALSE(last) << last->db;
        return;
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->db, *c.db);
    EXPECT_EQ(last->number, c.number);
    ASSERT_NE(last->setBy, nullptr);
    EXPECT_EQ(last->setBy->key, kRelayStepParameter.key);
    EXPECT_EQ(last->with, c.with);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LastPositionOfKind,
                         ::testing::Values(LastCase{"series", 6, 1, std::nullopt, 0, ""},
                                           LastCase{"shunt", 6, 1, std::nullopt, 0, ""},
                                           LastCase{"ladder", 6, 1, std::nullopt, 0, ""},
                                           LastCase{"relay", 6, 1, 63, 63, "6 sections"},
                                           LastCase{"relay", 1, 0.05L, 0.05L, 1, "1 sections"},
                                           LastCase{"relay", 10, 20, 20460, 1023, "10 sections"},
                                           LastCase{"relay", 8, 19.65L, 255 * 19.65L, 255,
                                                    "8 sections"},
                                           LastCase{"relay", 0, 1, std::nullopt, 0, ""},
                                           LastCase{"relay", 11, 1, std::nullopt, 0, ""}));

} // namespace
} // namespace stepatt::network
