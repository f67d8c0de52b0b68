// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/bill_of_materials.h"

#include "calc/design/extended_text.h"
#include "calc/design/value_text.h"
#include "calc/network/relay.h"

#include <algorithm>
#include <map>
#include <utility>

namespace stepatt::design {
namespace {

SwitchNeed switchNeed(const DesignAnalysis& analysis) {
    const network::Kind& kind = *analysis.worked.kind;
    SwitchNeed need;
    need.positions = static_cast<int>(analysis.worked.network->positionCount());
    need.polesPerChannel = kind.polesPerChannel();
    need.note = std::string(kind.switchNote());
    // A relay's sections are switched each by a relay of their own.
    if (!analysis.sections.empty()) {
        need.relays = static_cast<int>(analysis.sections.size());
        need.rule = std::string(network::RelayNetwork::switchingRule());
    }
    return need;
}

} // namespace

BillOfMaterials billOfMaterials(std::span<const long double> standardOhm, std::string series,
                                std::optional<long double> tolerancePercent) {
    BillOfMaterials bill{std::move(series), tolerancePercent, {}, 0, std::nullopt};
    std::map<std::string, std::size_t> lineOfText;
    for (const long double value : standardOhm) {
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
    bill.partsPerChannel = static_cast<int>(standardOhm.size());
    return bill;
}

BillOfMaterials billOfMaterials(const DesignAnalysis& analysis) {
    // A two-part value's parts are lines of their own.
    const std::vector<long double> physical = analysis.worked.network
                                                  ? analysis.worked.network->physicalOhm()
                                                  : std::vector<long double>();
    BillOfMaterials bill =
        billOfMaterials(physical, analysis.design.series, analysis.design.tolerancePercent);
    std::map<std::string, BomLine*> lineOfText;
    for (BomLine& line : bill.lines) {
        lineOfText.emplace(builderText(line.valueOhm, "."), &line);
    }
    for (const UnbuyablePart& part : analysis.summary.unbuyable.parts) {
        if (const auto found = lineOfText.find(builderText(part.standardOhm, "."));
            found != lineOfText.end()) {
            found->second->standard = false;
            found->second->fault = part.fault;
        }
    }
    if (analysis.complete() && analysis.worked.network) {
        bill.switchNeed = switchNeed(analysis);
    }
    return bill;
}

std::string billNote(const BomLine& line) {
    if (line.fault) {
        return "cannot be bought: " + std::string(faultText(*line.fault));
    }
    return line.standard ? std::string() : std::string("not a standard value");
}

std::string billCsv(const BillOfMaterials& bill) {
    const std::string channels = std::to_string(kChannels);
    std::string csv =
        "value,value_ohm,per_channel,for_" + channels + "_channels,series,tolerance_percent,note\n";
    const std::string tolerance =
        bill.tolerancePercent ? shortestText(*bill.tolerancePercent) : std::string();
    for (const BomLine& line : bill.lines) {
        csv += builderText(line.valueOhm, ".") + "," + builderOhmsText(line.valueOhm) + "," +
               std::to_string(line.perChannel) + "," + std::to_string(line.allChannels) + "," +
               bill.series + "," + tolerance + "," + billNote(line) + "\n";
    }
    return csv;
}

} // namespace stepatt::design
