// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/relay.h"
#include "calc/tolerance_analysis.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace stepatt::design {

// A range of decimal values: both ends included, or with `exclusive` both left out.
struct NumberRange {
    long double lowest = 0;
    long double highest = 0;
    bool exclusive = false;
};

// A range of whole numbers, both ends included.
struct CountRange {
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
};

// What a design may hold: the designer's fields and the design file's reader both check
// against this one table.
struct DesignLimits {
    NumberRange totalKohm;
    CountRange positions;
    NumberRange dbPerStep;
    int dbPerStepDivisions; // dB per step is a whole number of 1/dbPerStepDivisions dB
    CountRange taps;        // entries of a taps list
    NumberRange tapDb;
    NumberRange loadOhm;
    NumberRange tolerancePercent;
    CountRange trials;
    NumberRange impedanceOhm; // the shunt's series resistor, the ladder's and relay's Z
    NumberRange sourceOhm;
    NumberRange capacitancePf;
    CountRange sections;
    NumberRange stepDb; // the relay's finest step
    NumberRange contactOhm;
    NumberRange twoPartAbovePercent;
};

// - Total: from 1 Ω; up to 10 MΩ, beyond which leakage and noise rule out a resistor chain.
// - Positions and taps: at least one step below the input; at most 1000 resistors, the
//   quick calculator's largest chain (999 steps).
// - dB per step: 0.05 to 20 dB in steps of 0.05 dB. A taps list reaches 20 000 dB, just past
//   the deepest uniform tap (999 × 20 dB); even there every value stays well inside the
//   extended range.
// - Load: 1 Ω (a loudspeaker) to 1 GΩ (an electrometer input).
// - Tolerance: above 0 and below 50 %; trials: 100 to 10 000 000 pairs.
// - Impedance: 1 Ω to 10 MΩ, as the total; the source up to 1 MΩ (a valve stage's output at
//   most); the load's capacitance up to 1 µF (kilometres of cable).
// - The relay: 1 to 10 sections, the finest step 0.05 to 20 dB, contacts up to 100 Ω.
// - Two-part values above an error of 0 to 10 % (a single value errs by up to 21 % in E3).
// The seed may be any 64-bit unsigned number.
inline constexpr DesignLimits kDesignLimits{
    .totalKohm = {0.001L, 10000},
    .positions = {2, 1000},
    .dbPerStep = {0.05L, 20},
    .dbPerStepDivisions = 20,
    .taps = {2, 1000},
    .tapDb = {0, 20000},
    .loadOhm = {1, 1e9L},
    .tolerancePercent = {0, kMaxTolerancePercent, true},
    .trials = {kMinTrials, kMaxTrials},
    .impedanceOhm = {1, 1e7L},
    .sourceOhm = {0, 1e6L},
    .capacitancePf = {0, 1e6L, true},
    .sections = {1, network::RelayNetwork::kMaxSections},
    .stepDb = {network::RelayNetwork::kMinStepDb, 20},
    .contactOhm = {0, 100},
    .twoPartAbovePercent = {0, 10},
};

// The tolerances offered for choice; any other within the range may be typed.
inline constexpr std::array<long double, 6> kTolerancePresetsPercent{0.1L, 0.25L, 0.5L, 1, 2, 5};

bool inRange(long double value, const NumberRange& range);
bool inRange(std::int64_t value, const CountRange& range);

// The range in words: "from 0.001 to 10000", "above 0 and below 50".
std::string rangeText(const NumberRange& range);
std::string rangeText(const CountRange& range);

} // namespace stepatt::design
