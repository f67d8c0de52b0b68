// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/bill_of_materials.h"

#include "calc/design/csv_text.h"
#include "calc/design/extended_text.h"
#include "calc/design/value_text.h"

#include <algorithm>
#include <map>
#include <utility>

namespace stepatt::design {
namespace {

// Gathers a design's resistors into lines of equal value, works out the switch or relays it needs,
// and writes both as an order list in CSV. A BillOfMaterials is built first, from plain values or
// from a worked design, which adds the faults and the switch; orderLines then turns it into
// quantities to buy, and orderLinesCsv into text. Values are matched throughout by their
// builderText with a "." mark, so the grouping and the later search for faulty parts must use the
// same text.
SwitchNeed switchNeed(const WorkedDesign& design) {
    const network::Kind& kind = design.kind->networkKind;
    SwitchNeed need;
    need.positions = static_cast<int>(design.network->positionCount());
    need.polesPerChannel = kind.polesPerChannel();
    need.makeBeforeBreak = kind.makeBeforeBreak();
    need.note = std::string(kind.switchNote());
    // Switched sections are switched each by a relay of their own.
    if (const std::optional<network::SwitchedSections> sections =
            design.network->switchedSections()) {
        // A relay count above 0 is what makes switchLine order relays instead of a rotary switch.
        need.relays = static_cast<int>(sections->sections.size());
        need.rule = std::string(sections->switchingRule);
    }
    return need;
}

std::string counted(int count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Both forms serve the channels with shared parts, so the quantities are not multiplied by
// kChannels: six sections take six relays with two changeovers each, and one pole per channel
// makes one switch with two poles. The per-channel count stays empty for the same reason.
OrderLine switchLine(const SwitchNeed& need) {
    if (need.relays > 0) {
        return {"relay",
                counted(kChannels, "changeover", "changeovers") + ", one per channel",
                "",
                std::nullopt,
                need.relays,
                need.relays,
                "",
                "",
                "one per section; coil voltage: the builder's choice"};
    }
    return {"switch",
            counted(need.positions, "position", "positions") + ", " +
                counted(need.polesPerChannel * kChannels, "pole", "poles"),
            "",
            std::nullopt,
            1,
            1,
            "",
            "",
            counted(need.polesPerChannel, "pole", "poles") + " per channel" +
                (need.makeBeforeBreak ? ", make-before-break" : "")};
}

} // namespace

BillOfMaterials billOfMaterials(std::span<const long double> standardOhm, std::string series,
                                std::optional<long double> tolerancePercent) {
    BillOfMaterials bill{std::move(series), tolerancePercent, {}, 0, std::nullopt};
    // Holds positions in bill.lines, not pointers, because push_back may move the lines. The sort
    // below makes these positions stale, so the map must not be used after it.
    std::map<std::string, std::size_t> lineOfText;
    for (const long double value : standardOhm) {
        // The 0 is a placeholder, replaced at once when the text is new. A repeated text finds its
        // line and just raises the counts, so the line keeps the first value met.
        const auto [found, added] = lineOfText.try_emplace(builderText(value, "."), 0);
        if (added) {
            found->second = bill.lines.size();
            bill.lines.push_back({value, 0, 0, value >= 1});
        }
        BomLine& line = bill.lines[found->second];
        ++line.perChannel;
        line.allChannels += kChannels;
    }
    std::ranges::stable_sort(bill.lines, {}, &BomLine::valueOhm);
    // Counts resistors, not lines: three equal ones are one line but three parts.
    bill.partsPerChannel = static_cast<int>(standardOhm.size());
    return bill;
}

// A refused design, or one without a network, gets a list of whatever standard values the analysis
// holds, without faults or a switch.
BillOfMaterials billOfMaterials(const DesignAnalysis& analysis) {
    if (!analysis.refusal.empty() || !analysis.worked.network) {
        return billOfMaterials(analysis.standardOhm(), analysis.design.series,
                               analysis.design.tolerancePercent);
    }
    return billOfMaterialsOf(analysis.worked, analysis.design.series,
                             analysis.design.tolerancePercent);
}

BillOfMaterials billOfMaterialsOf(const WorkedDesign& design, std::string series,
                                  std::optional<long double> tolerancePercent) {
    // A two-part value's parts are lines of their own.
    BillOfMaterials bill =
        billOfMaterials(design.network->physicalOhm(), std::move(series), tolerancePercent);
    // Pointers are fine here, as the lines are already sorted and none is added or removed from
    // now on.
    std::map<std::string, BomLine*> lineOfText;
    for (BomLine& line : bill.lines) {
        lineOfText.emplace(builderText(line.valueOhm, "."), &line);
    }
    for (const UnbuyablePart& part : design.unbuyable.parts) {
        // A faulty value without a line of its own is passed over, as can happen when a two-part
        // value is listed by its parts.
        if (const auto found = lineOfText.find(builderText(part.standardOhm, "."));
            found != lineOfText.end()) {
            found->second->standard = false;
            found->second->fault = part.fault;
        }
    }
    if (design.complete()) {
        bill.switchNeed = switchNeed(design);
    }
    return bill;
}

// A known fault wins over the plain "not a standard value", since it says why.
std::string billNote(const BomLine& line) {
    if (line.fault) {
        return "cannot be bought: " + std::string(faultText(*line.fault));
    }
    return line.standard ? std::string() : std::string("not a standard value");
}

std::vector<OrderLine> orderLines(const BillOfMaterials& bill, int partsPerPart) {
    const std::string tolerance =
        bill.tolerancePercent ? shortestText(*bill.tolerancePercent) : std::string();
    std::vector<OrderLine> lines;
    for (const BomLine& line : bill.lines) {
        // The matching factor applies to resistors alone: 2 per channel are 4 for both channels,
        // and with partsPerPart 3 that is 12 to buy. The switch line below keeps its own quantity.
        lines.push_back({"resistor", builderText(line.valueOhm, "."),
                         builderOhmsText(line.valueOhm), line.perChannel, line.allChannels,
                         line.allChannels * partsPerPart, bill.series, tolerance, billNote(line)});
    }
    if (bill.switchNeed) {
        lines.push_back(switchLine(*bill.switchNeed));
    }
    return lines;
}

std::string billCsv(const BillOfMaterials& bill, int partsPerPart) {
    return orderLinesCsv(orderLines(bill, partsPerPart));
}

std::string orderLinesCsv(const std::vector<OrderLine>& lines) {
    std::string csv = "item,value,value_ohm,per_channel,for_" + std::to_string(kChannels) +
                      "_channels,to_buy,series,tolerance_percent,note\n";
    for (const OrderLine& line : lines) {
        // The fields follow the header's order, so the two must change together. Value, series and
        // note go through csvText because they may hold commas, as in "24 positions, 2 poles"; a
        // missing per-channel count leaves its field empty.
        csv += line.item + "," + csvText(line.value) + "," + line.valueOhm + "," +
               (line.perChannel ? std::to_string(*line.perChannel) : std::string()) + "," +
               std::to_string(line.allChannels) + "," + std::to_string(line.toBuy) + "," +
               csvText(line.series) + "," + line.tolerance + "," + csvText(line.note) + "\n";
    }
    return csv;
}

} // namespace stepatt::design
