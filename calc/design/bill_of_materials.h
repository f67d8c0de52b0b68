// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stepatt::design {

// Each channel of a stereo attenuator is a chain of its own.
inline constexpr int kChannels = 2;

// One value of the parts list. Values are told apart as a builder reads them (builderText),
// so the same part computed in two decades' arithmetic is one line.
struct BomLine {
    long double valueOhm = 0; // the first resistor of the chain with this value
    int perChannel = 0;
    int allChannels = 0; // for kChannels channels
    // False for a value the chain could not round to the series (below 1 Ω, or negative where
    // a resistor was rounded past the next tap): no shop sells it.
    bool standard = true;

    friend bool operator==(const BomLine&, const BomLine&) = default;
};

struct BillOfMaterials {
    std::string series;
    std::optional<long double> tolerancePercent;
    std::vector<BomLine> lines; // by ascending value
    int partsPerChannel = 0;

    friend bool operator==(const BillOfMaterials&, const BillOfMaterials&) = default;
};

// The parts list of a chain of standard values (any order).
BillOfMaterials billOfMaterials(std::span<const long double> standardOhm, std::string series,
                                std::optional<long double> tolerancePercent);

} // namespace stepatt::design
