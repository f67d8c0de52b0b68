// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/parameter.h"

#include <array>
#include <string_view>

namespace stepatt::network {

// The rows of a balanced design, every kind's: whether it is balanced and how, and its load's
// common-mode impedance. A design file holds them from version 5, and only when balanced.

// "no", then balancedFormName()'s.
inline constexpr std::array<std::string_view, 3> kBalancedNames{"no", "legs", "h"};

inline constexpr Parameter kBalancedParameter{
    .key = "balanced",
    .type = ParameterType::Choice,
    .defaultChoice = "no",
    .choices = kBalancedNames,
    .fileVersion = 5,
    .label = "&Hot/cold",
    .name = "Balanced",
    .widgetName = "balanced",
    .tip = "Two legs per channel, hot and cold: legs (each the whole network) or, for the shunt "
           "and the ladder, h (each series arm halved between the legs, each shunt across them)",
};

// Per leg, at least RL / 2; none for RL / 2, two RL / 2 to ground.
inline constexpr Parameter kCommonModeParameter{
    .key = "common_mode_ohm",
    .unit = "ohms",
    .range = {1, 1e9L},
    .noneAllowed = true,
    .fileVersion = 5,
    .label = "E&qual Zcm",
    .name = "Common mode",
    .widgetName = "commonMode",
    .formUnit = "Ω",
    .hint = "load / 2",
    .tip = "The next stage's common-mode impedance per leg to ground, at least half the load; "
           "a data sheet's, measured with both inputs tied, is half of it. Empty: half the load",
};

inline constexpr std::array<const Parameter*, 2> kBalancedParameters{&kBalancedParameter,
                                                                     &kCommonModeParameter};

} // namespace stepatt::network
