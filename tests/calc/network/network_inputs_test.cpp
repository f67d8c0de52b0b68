// SPDX-License-Identifier: GPL-3.0-or-later
// What every kind reads of its inputs: the rounding by its name, and the source.
#include "calc/network/network_inputs.h"

#include <gtest/gtest.h>
#include <string_view>
#include <utility>

namespace stepatt::network {
namespace {

// Each rounding is spelt as the design file and the tool's --rounding take it, and read back
// from that spelling; the inputs' rounding parameter names one, nearest when none is given.
TEST(NetworkInputs, ReadTheRoundingByTheNameItIsSpeltBy) {
    const std::pair<Rounding, std::string_view> spellings[]{
        {Rounding::Nearest, "nearest"}, {Rounding::Pair, "pair"}, {Rounding::Search, "search"}};
    NetworkInputs inputs;
    EXPECT_EQ(roundingOf(inputs), Rounding::Nearest);
    for (const auto& [rounding, name] : spellings) {
        SCOPED_TRACE(name);
        EXPECT_EQ(roundingName(rounding), name);
        EXPECT_EQ(roundingNamed(name), rounding);
        inputs.parameters.setChoice(kRoundingParameter, name);
        EXPECT_EQ(roundingOf(inputs), rounding);
    }
    for (const std::string_view unknown : {"", "Nearest", "pairs", "best"}) {
        EXPECT_FALSE(roundingNamed(unknown)) << unknown;
    }
}

// The source is ideal (0 ohms) unless given.
TEST(NetworkInputs, TheSourceIsIdealUnlessGiven) {
    NetworkInputs inputs;
    EXPECT_EQ(sourceOhmOf(inputs), 0);
    inputs.parameters.set(kSourceParameter, 600);
    EXPECT_EQ(sourceOhmOf(inputs), 600);
}

} // namespace
} // namespace stepatt::network
