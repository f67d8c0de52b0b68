// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/kind_texts.h"
#include "calc/network/kind.h"

#include <span>
#include <string_view>

namespace stepatt::design {

// A figure of a position, as a column of the designer's table of positions shows it.
enum class Figure {
    Position,  // the position's number (the code's, of a relay)
    Mask,      // the relays switched in at a code, in binary
    MaskHex,   // the same in hexadecimal
    Desired,   // the position's own resistor (the series chain's, below the tap): ideal,
    Standard,  // standard
    Error,     // and the standard's error
    Target,    // the level the law asks for
    Actual,    // what the builder will measure
    Deviation, // actual - target
    Step,      // the level's step from the position before, flagged where it does not fall
    Output,    // the output impedance
    Input,     // the input impedance
    SeriesArm, // the position's series arm as a builder wires it
    ShuntArm,  // and its shunt arm
    Noise,     // the thermal noise into the load
    Rolloff,   // the -3 dB frequency with the load's capacitance
    WorstLow,  // with a tolerance: the worst case's lowest level
    WorstHigh, // and highest
    Spread,    // the Monte Carlo's spread of a channel
    Match,     // and match of a pair
    CmGain,    // a balanced design's: the common-mode gain to the outputs
    Cmrr,      // and, with a tolerance, the CMRR 95 % of builds exceed
};

// How a kind's positions are tabled: by the resistor below each tap (from the network's
// resistorRun()), by the arms of each position, or by codes with their relay masks and steps
// (from its switchedSections()).
enum class PositionTable { Resistors, Arms, Codes };

// A tab of results beside the table of positions: none, or the table of a network's switched
// sections and its termination.
enum class ExtraTab { None, Sections };

// A kind of attenuator as the designer, the report tool and the exports know it: the network's
// kind, its texts, how its positions are tabled and in which columns (before the optional ones
// every kind has: the roll-off, the worst case and the Monte Carlo's), what a position is called
// in its table, and any tab of its own.
struct DesignKind {
    const network::Kind& networkKind;
    const KindTexts& texts;
    PositionTable table;
    std::span<const Figure> columns;
    std::string_view positionName; // "position", "code"
    ExtraTab extraTab = ExtraTab::None;
};

} // namespace stepatt::design
