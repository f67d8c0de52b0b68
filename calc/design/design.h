// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// Everything a design holds, as the designer's inputs and the design file carry it. Every
// decimal is the extended value nearest to the decimal text it was typed or stored as. The
// limits of each field are in design_limits.h; checkDesign() tells whether a design keeps them.
struct Design {
    long double totalKohm = 100;
    Law law = EqualSteps{};
    std::string series = "E24";
    std::optional<long double> loadOhm;          // none: the chain drives nothing
    std::optional<long double> tolerancePercent; // none: no tolerance analysis
    std::int64_t trials = 10000;                 // Monte Carlo trial pairs
    std::uint64_t seed = 1;

    friend bool operator==(const Design&, const Design&) = default;
};

// The names of the fields as the design file and every message about a design spell them.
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
} // namespace field

} // namespace stepatt::design
