// SPDX-License-Identifier: GPL-3.0-or-later
// A block of parameter values read by the rows of the kinds' tables.
#include "calc/network/kind.h"
#include "calc/network/parameter.h"
#include "calc/network/relay.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace stepatt::network {
namespace {

// A value not held reads as its row's default, of its row's type.
TEST(ParameterValues, ReadWhatTheyDoNotHoldAsTheRowsDefault) {
    const ParameterValues none;
    EXPECT_FALSE(none.optionalDecimal(kImpedanceParameter));
    EXPECT_EQ(none.decimal(kImpedanceParameter), 0);
    EXPECT_EQ(none.decimal(kRelayStepParameter), 1);
    EXPECT_EQ(none.wholeNumber(kRelaySectionsParameter), 6);
    EXPECT_FALSE(none.flag(kMuteParameter));
    EXPECT_EQ(none.choice(kRoundingParameter), "nearest");
    for (const Parameter* row : everyKindParameter()) {
        SCOPED_TRACE(std::string(row->key));
        EXPECT_FALSE(none.holds(row->key));
        EXPECT_TRUE(sameValue(none.value(*row), defaultValue(*row)));
        EXPECT_TRUE(defaultParameterValues().holds(row->key));
    }
}

// A number is kept as the row's type has it; a flag or a whole number is no decimal.
TEST(ParameterValues, KeepANumberAsItsRowsType) {
    ParameterValues values;
    values.set(kRelaySectionsParameter, 8);
    values.set(kMuteParameter, true);
    values.set(kRelayContactParameter, 0.25L);
    values.setChoice(kRoundingParameter, "search");
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(values.value(kRelaySectionsParameter)));
    EXPECT_EQ(values.wholeNumber(kRelaySectionsParameter), 8);
    EXPECT_TRUE(std::holds_alternative<bool>(values.value(kMuteParameter)));
    EXPECT_TRUE(values.flag(kMuteParameter));
    EXPECT_EQ(values.decimal(kRelayContactParameter), 0.25L);
    EXPECT_EQ(values.choice(kRoundingParameter), "search");
    values.setNone(kImpedanceParameter);
    EXPECT_TRUE(values.holds(kImpedanceParameter.key));
    EXPECT_FALSE(values.optionalDecimal(kImpedanceParameter));
}

// The file keeps a zero's sign: -0 is the same number as 0, not the same value.
TEST(ParameterValues, TellAZerosSignApart) {
    EXPECT_TRUE(sameValue(ParameterValue(0.0L), ParameterValue(0.0L)));
    EXPECT_FALSE(sameValue(ParameterValue(-0.0L), ParameterValue(0.0L)));
    EXPECT_FALSE(sameValue(ParameterValue(0.0L), ParameterValue(std::monostate{})));
    EXPECT_TRUE(
        sameValue(ParameterValue(std::string("pair")), ParameterValue(std::string("pair"))));
}

// Each key once, the shared rows first and each kind's own after them; every kind's table
// among them, and each row a kind shares the shared definition.
TEST(EveryKindParameter, HoldsEachKeyOnceWithEachKindsTable) {
    const auto every = everyKindParameter();
    for (std::size_t i = 0; i < every.size(); ++i) {
        for (std::size_t j = i + 1; j < every.size(); ++j) {
            EXPECT_NE(every[i]->key, every[j]->key);
        }
    }
    for (std::size_t i = 0; i < kSharedParameters.size(); ++i) {
        EXPECT_EQ(every[i], kSharedParameters[i]);
    }
    for (const Kind* kind : kinds()) {
        for (const Parameter& row : kind->parameters()) {
            SCOPED_TRACE(std::string(kind->name()) + " " + std::string(row.key));
            EXPECT_EQ(kind->parameter(row.key), &row);
            EXPECT_NE(std::ranges::find(every, row.key, &Parameter::key), every.end());
            EXPECT_FALSE(row.option.empty());
            EXPECT_FALSE(row.label.empty());
        }
    }
}

std::string plain(std::string_view name) {
    return std::string(name);
}

TEST(ChoicesText, ListsTheChoicesAsAMessageDoes) {
    EXPECT_EQ(choicesText(kRoundingParameter, plain), "nearest, pair or search");
}

} // namespace
} // namespace stepatt::network
