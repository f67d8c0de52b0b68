// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"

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
    // Why no shop sells it, where the design's analysis found it.
    std::optional<PartFault> fault = std::nullopt;

    friend bool operator==(const BomLine&, const BomLine&) = default;
};

// What switches the positions: a rotary switch of `positions` positions with `polesPerChannel`
// poles for each channel, or (`relays` above 0) one relay per section with a changeover
// contact per channel; the kind's note of it, and the rule a controller switches relays by.
struct SwitchNeed {
    int positions = 0;
    int polesPerChannel = 0;
    int relays = 0;
    std::string note;
    std::string rule; // empty for a rotary switch

    friend bool operator==(const SwitchNeed&, const SwitchNeed&) = default;
};

struct BillOfMaterials {
    std::string series;
    std::optional<long double> tolerancePercent;
    std::vector<BomLine> lines; // by ascending value
    int partsPerChannel = 0;
    std::optional<SwitchNeed> switchNeed; // of a design worked out to its end

    friend bool operator==(const BillOfMaterials&, const BillOfMaterials&) = default;
};

// The parts list of a chain of standard values (any order).
BillOfMaterials billOfMaterials(std::span<const long double> standardOhm, std::string series,
                                std::optional<long double> tolerancePercent);

// The parts list of an analysed design's network (empty for one that was not finished), each
// value that cannot be bought with its fault, and the switch it needs.
BillOfMaterials billOfMaterials(const DesignAnalysis& analysis);

// What a parts list notes of a line: "cannot be bought: not positive", "not a standard value",
// or nothing for a part any shop sells.
std::string billNote(const BomLine& line);

// The parts list as CSV, the order list a builder sends to a distributor: a header line, then
// one line per value in ascending order, "\n" ended:
//   value,value_ohm,per_channel,for_2_channels,series,tolerance_percent,note
//   4.7 kΩ,4700,2,4,E24,1,
// value as a parts list writes it, value_ohm its three digits in ohms, the tolerance empty
// when none is given, the note billNote for a part no shop sells. The texts are csvText's: the
// value of a part that cannot be bought ("-1.38 kΩ") after an apostrophe.
std::string billCsv(const BillOfMaterials& bill);

} // namespace stepatt::design
