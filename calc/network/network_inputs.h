// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// Everything a kind may design from; each kind reads the fields it lists (Kind::fields()).
struct NetworkInputs {
    // The law, the series, the load and the decimal mark; the series chain also its total and
    // reads the law as the recalculation does. Points into storage the caller keeps.
    RecalcInputs common;
    long double impedanceOhm = 0; // the shunt's series resistor, the ladder's and relay's Z
    long double sourceOhm = 0;    // the driving stage's output impedance
    bool mute = false;            // one more position below the deepest, with no output
    Rounding rounding = Rounding::Nearest;
    int sections = 0;           // the relay's sections
    long double stepDb = 0;     // the relay's finest step
    long double contactOhm = 0; // the resistance of a closed relay contact
    // How far above contactOhm a worn or mixed relay's closed contact may read.
    long double contactSpreadOhm = 0;
    // Values made of two parts of the series where one errs too far, after the kind's own
    // rounding: every kind takes it.
    std::optional<TwoPartRule> twoPart;
    // Each series arm built as two equal halves, each rounded to the series on its own (an H
    // form's, one half in each leg): the arm's value is twice its half's. Only kinds that
    // Kind::splitsSeriesArms() read it.
    bool halvedSeries = false;
};

} // namespace stepatt::network
