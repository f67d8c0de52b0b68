// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/two_part_value.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace stepatt::network {

// Where a resistor stands in the signal's path: along it (between the input and the output)
// or across it (from the path to ground).
enum class Arm { Series, Shunt };

// Which leg of a balanced attenuator a part is in: none for an unbalanced one; `Across` for an
// H form's shunt, from one leg to the other.
enum class Leg { None, Hot, Cold, Across };

// One resistor of an attenuator: its ideal value and the standard value to fit.
struct Part {
    std::string name; // "R3", "Rser", "Rs4", ...
    Arm arm = Arm::Series;
    int position = 0; // the position it belongs to, counted as the kind counts them
    long double desiredOhm = 0;
    long double standardOhm = 0;
    long double errorPercent = 0;
    // A value no single part of the series comes near enough is two parts, standardOhm their
    // result (calc/two_part_value.h): their values, the larger share first.
    Combination combination = Combination::Single;
    std::array<long double, 2> pieceOhm{};
    Leg leg = Leg::None;

    friend bool operator==(const Part&, const Part&) = default;
};

// The parts a builder solders for `part`: its one value, or the two of a pair.
std::vector<long double> physicalOhm(const Part& part);

// Takes `value` for the part: its standard value, its error and its parts.
void adoptValue(Part& part, const TwoPartValue& value);

// The parts made two parts, each where its value errs by more than `rule` allows and a pair of
// `series` is nearer.
void roundToTwoParts(std::span<Part> parts, const SeriesTable& series, const TwoPartRule& rule);

// The same for parts each built as two equal halves in series (an H form's series arms): each
// half made two parts on its own; the part keeps twice the half's value, and its combination
// and pieces are those of each half.
void roundHalvesToTwoParts(std::span<Part> parts, const SeriesTable& series,
                           const TwoPartRule& rule);

} // namespace stepatt::network
