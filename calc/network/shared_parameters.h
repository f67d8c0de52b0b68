// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/parameter.h"

#include <array>
#include <span>
#include <string_view>

namespace stepatt::network {

// The rows several kinds share, each kind's table holding the ones it takes.

inline constexpr Parameter kImpedanceParameter{
    .key = "impedance_ohm",
    .unit = "ohms",
    .range = {1, 1e7L},
    .noneAllowed = true,
    .required = true,
    .label = "&Impedance",
    .name = "Impedance",
    .widgetName = "impedance",
    .hint = "10k, 4k7, 1M",
    .tip = "The input impedance of a ladder or relay attenuator; the series resistor of a shunt "
           "attenuator",
    .option = "--impedance",
    .valueName = "OHMS",
    .help = "the shunt's series resistor, the ladder's input impedance (required by\n"
            "both; the series chain has TOTAL instead)",
};

// A source is 0 (ideal) or at least 1 µΩ, so that the top position's output impedance and
// roll-off stay doubles; at most a valve stage's output.
inline constexpr Parameter kSourceParameter{
    .key = "source_ohm",
    .unit = "ohms",
    .range = {1e-6L, 1e6L},
    .zeroAllowed = true,
    .label = "So&urce",
    .name = "Source",
    .widgetName = "source",
    .hint = "0 (100, 1k, 4k7)",
    .tip = "The output impedance of the stage that drives the attenuator",
    .clearButton = true,
    .option = "--source",
    .valueName = "OHMS",
    .help = "the driving stage's output impedance (default 0): in every level and\n"
            "output impedance, and in the shunt's design",
};

inline constexpr Parameter kMuteParameter{
    .key = "mute",
    .type = ParameterType::Flag,
    .label = "&Mute",
    .name = "Mute",
    .widgetName = "mute",
    .tip = "One more position below the deepest, with no output at all",
    .option = "--mute",
    .help = "one more position below the deepest, with no output (shunt, ladder)",
};

// As roundingName() spells them.
inline constexpr std::array<std::string_view, 3> kRoundingNames{"nearest", "pair", "search"};

inline constexpr Parameter kRoundingParameter{
    .key = "rounding",
    .type = ParameterType::Choice,
    .defaultChoice = "nearest",
    .choices = kRoundingNames,
    .label = "Roundin&g",
    .name = "Rounding",
    .widgetName = "rounding",
    .option = "--rounding",
    .valueName = "HOW",
    .help = "nearest (each value to the series, the default) or, for the ladder, pair\n"
            "(per position the pair of neighbouring values nearest the target that\n"
            "keeps the input impedance within 2 %) or, for the relay, search (the\n"
            "combination of neighbouring values with the least worst error)",
};

// In the order the design file writes them, before the rows of any one kind.
inline constexpr std::array<const Parameter*, 4> kSharedParameters{
    &kImpedanceParameter, &kSourceParameter, &kMuteParameter, &kRoundingParameter};

} // namespace stepatt::network
