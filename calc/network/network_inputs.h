// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/parameter.h"
#include "calc/network/shared_parameters.h"
#include "calc/recalculation.h"
#include "calc/two_part_value.h"

#include <optional>
#include <string_view>

namespace stepatt::network {

// How the ideal values become parts to buy: each by the series' rule (nearest, the lower on a
// tie), or a kind's own choice among the values just below and above its ideal ones.
enum class Rounding {
    Nearest,
    Pair,   // the ladder: per position, the pair of neighbours closest to the target
    Search, // the relay: the combination of neighbours with the least worst error
};

// "nearest", "pair", "search": as the design file, the report tool and the messages spell them.
constexpr std::string_view roundingName(Rounding rounding) {
    switch (rounding) {
    case Rounding::Pair:
        return "pair";
    case Rounding::Search:
        return "search";
    case Rounding::Nearest:
        break;
    }
    return "nearest";
}

// The rounding spelt `name`, or nothing.
constexpr std::optional<Rounding> roundingNamed(std::string_view name) {
    for (const Rounding rounding : {Rounding::Nearest, Rounding::Pair, Rounding::Search}) {
        if (roundingName(rounding) == name) {
            return rounding;
        }
    }
    return std::nullopt;
}

// Everything a kind may design from: what every kind takes, and the kind's parameters, which
// it reads by the rows of its own table (Kind::parameters()).
struct NetworkInputs {
    // The law, the series, the load and the decimal mark; the series chain also its total and
    // reads the law as the recalculation does. Points into storage the caller keeps.
    RecalcInputs common;
    ParameterValues parameters; // a value not given is its row's default
    // Values made of two parts of the series where one errs too far, after the kind's own
    // rounding: every kind takes it.
    std::optional<TwoPartRule> twoPart;
    // Each series arm built as two equal halves, each rounded to the series on its own (an H
    // form's, one half in each leg): the arm's value is twice its half's. Only kinds that
    // Kind::splitsSeriesArms() read it.
    bool halvedSeries = false;
};

// The rounding the inputs' rounding parameter names; Nearest for a name of none.
Rounding roundingOf(const NetworkInputs& inputs);
// The driving stage's output impedance, which every kind takes.
long double sourceOhmOf(const NetworkInputs& inputs);

} // namespace stepatt::network
