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
    bool makeBeforeBreak = false; // the next contact made before the last breaks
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

// How many parts a builder who matches them from a measured batch buys for each part the
// channels take, unless told otherwise.
inline constexpr int kMatchingPartsPerPart = 3;
inline constexpr int kMaxPartsPerPart = 20;

// The parts list of a chain of standard values (any order).
BillOfMaterials billOfMaterials(std::span<const long double> standardOhm, std::string series,
                                std::optional<long double> tolerancePercent);

// The parts list of an analysed design's network (empty for one that was not finished), each
// value that cannot be bought with its fault, and the switch it needs.
BillOfMaterials billOfMaterials(const DesignAnalysis& analysis);
// The same of a worked design, in `series` and with the design's tolerance.
BillOfMaterials billOfMaterialsOf(const WorkedDesign& design, std::string series,
                                  std::optional<long double> tolerancePercent);

// What a parts list notes of a line: "cannot be bought: not positive", "not a standard value",
// or nothing for a part any shop sells.
std::string billNote(const BomLine& line);

// One line of the order list: a resistor value, the switch or the relays.
struct OrderLine {
    std::string item;     // "resistor", "switch", "relay"
    std::string value;    // "4.7 kΩ"; "24 positions, 2 poles"; "2 changeovers"
    std::string valueOhm; // a resistor's three digits in ohms
    std::optional<int> perChannel;
    int allChannels = 0; // for kChannels channels
    int toBuy = 0;
    std::string series;    // a resistor's
    std::string tolerance; // a resistor's, in percent; empty when none is given
    std::string note;

    friend bool operator==(const OrderLine&, const OrderLine&) = default;
};

// Every item the build needs: each resistor value in ascending order, to buy `partsPerPart`
// for each one the channels take (1: exactly those; more to match them from the batch), then
// the switch or the relays, each bought as the build takes them. The rotary switch is one,
// ganged for the channels; the relays one per section with a changeover per channel, the
// coil's voltage left to the builder.
std::vector<OrderLine> orderLines(const BillOfMaterials& bill, int partsPerPart = 1);

// The order list as CSV, for a distributor: a header line, then one line per item, "\n" ended:
//   item,value,value_ohm,per_channel,for_2_channels,to_buy,series,tolerance_percent,note
//   resistor,4.7 kΩ,4700,2,4,12,E24,1,
//   switch,"24 positions, 2 poles",,,1,1,,,one pole per channel
// value as a parts list writes it, value_ohm its three digits in ohms, the tolerance empty
// when none is given, the note billNote for a part no shop sells. The texts are csvText's: the
// value of a part that cannot be bought ("-1.38 kΩ") after an apostrophe, a field that holds a
// comma or a quote in double quotes.
std::string billCsv(const BillOfMaterials& bill, int partsPerPart = 1);
// Any order lines so: the header, then a line each.
std::string orderLinesCsv(const std::vector<OrderLine>& lines);

} // namespace stepatt::design
