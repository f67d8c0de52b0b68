// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/kind.h"
#include "calc/network/parameter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stepatt::design {

// Equal steps: `positions` resistors in the chain, the tap of the k-th from the input end
// (k = 0, 1, ...) at k × dbPerStep below the input.
struct EqualSteps {
    int positions = 24;
    long double dbPerStep = 2;

    friend bool operator==(const EqualSteps&, const EqualSteps&) = default;
};

// Any law: the attenuation of each tap in dB from the input end, 0 first, strictly increasing;
// one resistor per entry.
struct TapList {
    std::vector<long double> tapDb;

    friend bool operator==(const TapList&, const TapList&) = default;
};

using Law = std::variant<EqualSteps, TapList>;

// A coarse stage at the input, in cascade with the design's own kind (the fine stage, which
// drives the load): a rotary kind with its own law, and the total (a series chain's) or the
// impedance (a shunt's series resistor, a ladder's) that its kind uses.
struct CoarseStage {
    std::string kind = "series"; // as network::Kind::name() spells it
    Law law = EqualSteps{6, 6};
    long double totalKohm = 10;
    long double impedanceOhm = 10000;

    friend bool operator==(const CoarseStage&, const CoarseStage&) = default;
};

// Everything a design holds, as the designer's inputs and the design file carry it. Every
// decimal is the extended value nearest to the decimal text it was typed or stored as. The
// limits of each field are in design_limits.h; checkDesign() tells whether a design keeps them.
struct Design {
    long double totalKohm = 100; // the series chain's
    Law law = EqualSteps{};
    std::string series = "E24";
    std::optional<long double> loadOhm;          // none: the chain drives nothing
    std::optional<long double> tolerancePercent; // none: no tolerance analysis
    std::int64_t trials = 10000;                 // Monte Carlo trial pairs
    std::uint64_t seed = 1;
    // The kind, and the parameters of every kind by key (network::everyKindParameter()): those
    // of the kinds not chosen are kept as they were.
    std::string kind = "series"; // as network::Kind::name() spells it
    network::ParameterValues parameters = network::defaultParameterValues();
    // The load's capacitance (the cable and the next stage's input).
    std::optional<long double> capacitancePf;
    // Two-part values where a single one errs by more than this (every kind); none: single.
    std::optional<long double> twoPartAbovePercent;
    // A cascade: the coarse stage in front of the kind chosen above; none: a single switch.
    std::optional<CoarseStage> coarse;

    friend bool operator==(const Design&, const Design&) = default;
};

// The names of the fields as the design file and every message about a design spell them; a
// kind's parameters by the keys of their rows.
namespace field {
inline constexpr std::string_view kTotalKohm = "total_kohm";
inline constexpr std::string_view kLaw = "law";
inline constexpr std::string_view kLawKind = "law.kind";
inline constexpr std::string_view kPositions = "law.positions";
inline constexpr std::string_view kDbPerStep = "law.db_per_step";
inline constexpr std::string_view kTapsDb = "law.taps_db";
inline constexpr std::string_view kSeries = "series";
inline constexpr std::string_view kLoadOhm = "load_ohm";
inline constexpr std::string_view kTolerancePercent = "tolerance_percent";
inline constexpr std::string_view kTrials = "trials";
inline constexpr std::string_view kSeed = "seed";
inline constexpr std::string_view kKind = "kind";
inline constexpr std::string_view kCapacitancePf = "capacitance_pf";
inline constexpr std::string_view kTwoPartAbovePercent = "two_part_above_percent";
inline constexpr std::string_view kCoarse = "coarse";
inline constexpr std::string_view kCoarseKind = "coarse.kind";
inline constexpr std::string_view kCoarseLaw = "coarse.law";
inline constexpr std::string_view kCoarseTotalKohm = "coarse.total_kohm";
inline constexpr std::string_view kCoarseImpedanceOhm = "coarse.impedance_ohm";
} // namespace field

} // namespace stepatt::design
