// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/parameter.h"
#include "calc/network/shared_parameters.h"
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
    NumberRange capacitancePf;
    NumberRange twoPartAbovePercent;
    // The deepest level of any position: the last tap, (positions - 1) x dB per step, the
    // relay's last code (2^sections - 1) x step.
    NumberRange deepestDb;
    long double leastTapStepDb; // each tap of a list at least this below the one before
};

// - Total: from 1 Ω; up to 10 MΩ, beyond which leakage and noise rule out a resistor chain.
// - Positions and taps: at least one step below the input; at most 1000 resistors, the
//   quick calculator's largest chain (999 steps).
// - dB per step: 0.05 to 20 dB in steps of 0.05 dB.
// - The deepest level: 5000 dB, for every law and kind. CSV and JSON write doubles, and every
//   figure of every position must be one: with an impedance or total of 1 Ω the deepest arm and
//   output impedance are 1e-250 Ω, with the smallest capacitance (1 fF) the roll-off is at
//   most 1.6e264 Hz, the noise of such an output 2e-127 µV: all far inside the double's normal
//   range (2.2e-308 to 1.8e308), where the extended's values keep their digits when written.
//   Taps 1e-6 dB apart at least keep a resistor between them, a series arm and a level's
//   deviation as far inside it.
// - Load: 1 Ω (a loudspeaker) to 1 GΩ (an electrometer input).
// - Tolerance: above 0 and below 50 %; trials: 100 to 10 000 000 pairs.
// - The load's capacitance from 1 fF (a probe's tip) up to 1 µF (kilometres of cable).
// - A kind's parameters within the ranges of their rows (the impedance 1 Ω to 10 MΩ, as the
//   total; the source 0 or from 1 µΩ to 1 MΩ).
// - Two-part values above an error of 0 to 10 % (a single value errs by up to 21 % in E3).
// The seed may be any 64-bit unsigned number.
inline constexpr long double kDeepestDb = 5000;

inline constexpr DesignLimits kDesignLimits{
    .totalKohm = {0.001L, 10000},
    .positions = {2, 1000},
    .dbPerStep = {0.05L, 20},
    .dbPerStepDivisions = 20,
    .taps = {2, 1000},
    .tapDb = {0, kDeepestDb},
    .loadOhm = {1, 1e9L},
    .tolerancePercent = {0, kMaxTolerancePercent, true},
    .trials = {kMinTrials, kMaxTrials},
    .capacitancePf = {0.001L, 1e6L},
    .twoPartAbovePercent = {0, 10},
    .deepestDb = {0, kDeepestDb},
    .leastTapStepDb = 1e-6L,
};

// The tolerances offered for choice; any other within the range may be typed.
inline constexpr std::array<long double, 6> kTolerancePresetsPercent{0.1L, 0.25L, 0.5L, 1, 2, 5};

bool inRange(long double value, const NumberRange& range);
bool inRange(std::int64_t value, const CountRange& range);

// The range of a parameter's row, of a decimal and of a whole number.
constexpr NumberRange numberRange(const network::Parameter& parameter) {
    return {parameter.range.lowest, parameter.range.highest};
}
constexpr CountRange countRange(const network::Parameter& parameter) {
    return {static_cast<std::int64_t>(parameter.range.lowest),
            static_cast<std::int64_t>(parameter.range.highest)};
}
// Whether `value` is one the row takes: within its range, or 0 where it allows 0.
bool parameterAllows(const network::Parameter& parameter, long double value);
// Its range in words: "from 0 to 100", "0 or from 1e-06 to 1000000".
std::string parameterRangeText(const network::Parameter& parameter);

// The source other than an ideal one (0).
inline constexpr NumberRange kRealSourceOhm = numberRange(network::kSourceParameter);
// Whether a source of `ohms` is one a design takes: 0, or within kRealSourceOhm.
bool sourceAllowed(long double ohms);

// The range in words: "from 0.001 to 10000", "above 0 and below 50".
std::string rangeText(const NumberRange& range);
std::string rangeText(const CountRange& range);

} // namespace stepatt::design
