// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/chain_export.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace stepatt {
namespace {

using Json = nlohmann::ordered_json;

std::string number(long double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    return text;
}

const TapTolerance* toleranceOf(const ChainExport& chain, const ChainRow& row) {
    const auto step = static_cast<std::size_t>(row.step);
    if (!chain.tolerance || step >= chain.tolerance->taps.size()) {
        return nullptr;
    }
    return &chain.tolerance->taps[step];
}

// JSON has no infinities or NaN: those are null.
Json jsonNumber(long double value) {
    const auto narrowed = static_cast<double>(value);
    return std::isfinite(narrowed) ? Json(narrowed) : Json();
}

Json jsonLaw(const ExportedLaw& law) {
    Json json;
    if (const auto* taps = std::get_if<std::vector<long double>>(&law)) {
        json["kind"] = "taps";
        json["taps_db"] = Json::array();
        for (const long double tap : *taps) {
            json["taps_db"].push_back(jsonNumber(tap));
        }
    } else {
        const auto& uniform = std::get<ExportedUniformLaw>(law);
        json["kind"] = "uniform";
        json["steps"] = uniform.steps;
        json["db_per_step_text"] = uniform.dbText;
    }
    return json;
}

Json jsonRow(const ChainExport& chain, const ChainRow& row) {
    Json item;
    item["step"] = row.step;
    item["desired_ohm"] = jsonNumber(row.desiredOhm);
    item["standard_ohm"] = jsonNumber(row.standardOhm);
    item["error_percent"] = jsonNumber(row.errorPercent);
    item["target_db"] = jsonNumber(row.targetDb);
    item["tap_db"] = jsonNumber(row.tapDb);
    if (chain.physics.empty()) {
        item["actual_db"] = item["output_ohm"] = item["input_ohm"] = nullptr;
    } else {
        const Level& tap = chain.physics[static_cast<std::size_t>(row.step)];
        item["actual_db"] = jsonNumber(tap.actualDb);
        item["output_ohm"] = jsonNumber(tap.outputOhm);
        item["input_ohm"] = jsonNumber(tap.inputOhm);
    }
    if (chain.tolerance) {
        const TapTolerance* tap = toleranceOf(chain, row);
        item["worst_low_db"] = tap ? jsonNumber(tap->worstLowDb) : Json();
        item["worst_high_db"] = tap ? jsonNumber(tap->worstHighDb) : Json();
        item["spread_p95_db"] = tap ? jsonNumber(tap->spreadP95Db) : Json();
        item["match_p95_db"] = tap ? jsonNumber(tap->matchP95Db) : Json();
    }
    return item;
}

// Why the part at the top of a row's resistor cannot be bought; nothing when it can.
const design::UnbuyablePart* unbuyableOf(const ChainExport& chain, const ChainRow& row) {
    for (const design::UnbuyablePart& part : chain.unbuyable.parts) {
        if (part.position == row.step + 1) {
            return &part;
        }
    }
    return nullptr;
}

Json jsonUnbuyable(const ChainExport& chain) {
    Json parts = Json::array();
    for (const design::UnbuyablePart& part : chain.unbuyable.parts) {
        Json item;
        item["step"] = part.position - 1;
        item["standard_ohm"] = jsonNumber(part.standardOhm);
        item["fault"] = std::string(design::faultText(part.fault));
        parts.push_back(item);
    }
    return parts;
}

} // namespace

std::string chainCsv(const ChainExport& chain) {
    std::string text(kCsvColumns);
    if (chain.tolerance) {
        text += ',';
        text += kToleranceCsvColumns;
    }
    if (!chain.unbuyable.empty()) {
        text += ",note";
    }
    text += '\n';
    for (const ChainRow& row : chain.rows) {
        text += std::to_string(row.step);
        for (const long double value :
             {row.desiredOhm, row.standardOhm, row.errorPercent, row.targetDb, row.tapDb}) {
            text += ',' + number(value);
        }
        if (chain.physics.empty()) {
            text += ",,,";
        } else {
            const Level& tap = chain.physics[static_cast<std::size_t>(row.step)];
            text += ',' + number(tap.actualDb) + ',' + number(tap.outputOhm) + ',' +
                    number(tap.inputOhm);
        }
        if (chain.tolerance) {
            if (const TapTolerance* tap = toleranceOf(chain, row)) {
                text += ',' + number(tap->worstLowDb) + ',' + number(tap->worstHighDb) + ',' +
                        number(tap->spreadP95Db) + ',' + number(tap->matchP95Db);
            } else {
                text += ",,,,";
            }
        }
        if (!chain.unbuyable.empty()) {
            const design::UnbuyablePart* part = unbuyableOf(chain, row);
            text += ',';
            text += part ? "cannot be bought: " + std::string(design::faultText(part->fault)) : "";
        }
        text += '\n';
    }
    return text;
}

std::string chainJson(const ChainExport& chain) {
    Json document;
    document["series"] = chain.series;
    document["total_ohm"] = jsonNumber(chain.totalOhm);
    document["load_ohm"] = chain.loadOhm ? jsonNumber(*chain.loadOhm) : nullptr;
    document["law"] = jsonLaw(chain.law);
    document["decimal_mark"] = chain.decimalMark;
    if (chain.tolerance) {
        document["tolerance_percent"] = jsonNumber(chain.tolerance->percent);
        document["trials"] = chain.tolerance->trials;
        document["seed"] = chain.tolerance->seed;
    }
    document["rows"] = Json::array();
    for (const ChainRow& row : chain.rows) {
        document["rows"].push_back(jsonRow(chain, row));
    }
    document["max_error_percent"] =
        chain.maxErrorPercent ? jsonNumber(*chain.maxErrorPercent) : Json();
    document["fact_total_ohm"] = chain.factTotalOhm ? jsonNumber(*chain.factTotalOhm) : Json();
    if (!chain.unbuyable.empty()) {
        document["unbuyable_parts"] = jsonUnbuyable(chain);
        document["unbuyable_advice"] = design::unbuyableText(chain.unbuyable, ".");
    }
    if (chain.error) {
        document["error"] = *chain.error;
    }
    // The texts are the user's bytes: what is not UTF-8 is replaced, not refused.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

} // namespace stepatt
