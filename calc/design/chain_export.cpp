// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/chain_export.h"

#include "calc/design/csv_text.h"
#include "calc/design/export_numbers.h"
#include "calc/network/shared_parameters.h"

namespace stepatt {
namespace {

using Json = ExportJson;

const TapTolerance* toleranceOf(const ChainExport& chain, const ChainRow& row) {
    const auto step = static_cast<std::size_t>(row.step);
    if (!chain.tolerance || step >= chain.tolerance->taps.size()) {
        return nullptr;
    }
    return &chain.tolerance->taps[step];
}

// The figures of the finished chain at a row's tap; none when the run failed.
const Level* levelOf(const ChainExport& chain, const ChainRow& row) {
    const auto step = static_cast<std::size_t>(row.step);
    return step < chain.physics.size() ? &chain.physics[step] : nullptr;
}

std::optional<long double> noiseOf(const ChainExport& chain, const ChainRow& row) {
    const auto step = static_cast<std::size_t>(row.step);
    return step < chain.noiseUv.size() ? std::optional(chain.noiseUv[step]) : std::nullopt;
}

std::optional<long double> rolloffOf(const ChainExport& chain, const ChainRow& row) {
    const auto step = static_cast<std::size_t>(row.step);
    return step < chain.rolloffHz.size() ? chain.rolloffHz[step] : std::nullopt;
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
    if (const Level* level = levelOf(chain, row)) {
        item["actual_db"] = jsonNumber(level->actualDb);
        item["output_ohm"] = jsonNumber(level->outputOhm);
        item["input_ohm"] = jsonNumber(level->inputOhm);
    } else {
        // A failed run's row has had its three keys in this order.
        item["input_ohm"] = nullptr;
        item["output_ohm"] = nullptr;
        item["actual_db"] = nullptr;
    }
    if (chain.noise) {
        item["noise_uv"] = jsonNumber(noiseOf(chain, row));
    }
    if (chain.capacitancePf) {
        item["rolloff_hz"] = jsonNumber(rolloffOf(chain, row));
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

std::string csvHeader(const ChainExport& chain) {
    std::string text(kCsvColumns);
    text += optionalCsvColumns(chain, chain.tolerance.has_value());
    if (!chain.unbuyable.empty()) {
        text += ",note";
    }
    return text + '\n';
}

std::string csvRow(const ChainExport& chain, const ChainRow& row) {
    std::string text = std::to_string(row.step);
    for (const long double value :
         {row.desiredOhm, row.standardOhm, row.errorPercent, row.targetDb, row.tapDb}) {
        text += ',' + csvNumber(value);
    }
    if (const Level* level = levelOf(chain, row)) {
        text += ',' + csvNumber(level->actualDb) + ',' + csvNumber(level->outputOhm) + ',' +
                csvNumber(level->inputOhm);
    } else {
        text += ",,,";
    }
    text += optionalCsvFields(chain, noiseOf(chain, row), rolloffOf(chain, row),
                              chain.tolerance.has_value(), toleranceOf(chain, row));
    if (!chain.unbuyable.empty()) {
        const design::UnbuyablePart* part = unbuyableOf(chain, row);
        text += ',';
        text +=
            part ? csvText("cannot be bought: " + std::string(design::faultText(part->fault))) : "";
    }
    return text + '\n';
}

} // namespace

std::string optionalCsvColumns(const ExportInputs& inputs, bool tolerance) {
    std::string text;
    if (inputs.noise) {
        text += ",noise_uv";
    }
    if (inputs.capacitancePf) {
        text += ",rolloff_hz";
    }
    if (tolerance) {
        text += ',';
        text += kToleranceCsvColumns;
    }
    return text;
}

std::string optionalCsvFields(const ExportInputs& inputs, const std::optional<long double>& noiseUv,
                              const std::optional<long double>& rolloffHz, bool tolerance,
                              const TapTolerance* tap) {
    std::string text;
    if (inputs.noise) {
        text += ',' + csvNumber(noiseUv);
    }
    if (inputs.capacitancePf) {
        text += ',' + csvNumber(rolloffHz);
    }
    if (tolerance) {
        if (tap != nullptr) {
            text += ',' + csvNumber(tap->worstLowDb) + ',' + csvNumber(tap->worstHighDb) + ',' +
                    csvNumber(tap->spreadP95Db) + ',' + csvNumber(tap->matchP95Db);
        } else {
            text += ",,,,";
        }
    }
    return text;
}

std::string chainCsv(const ChainExport& chain) {
    std::string text = csvHeader(chain);
    for (const ChainRow& row : chain.rows) {
        text += csvRow(chain, row);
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
    if (const auto source = chain.given(network::kSourceParameter)) {
        document["source_ohm"] = jsonNumber(*source);
    }
    if (chain.capacitancePf) {
        document["capacitance_pf"] = jsonNumber(*chain.capacitancePf);
    }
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
    if (chain.insertionLossDb) {
        document["insertion_loss_db"] = jsonNumber(*chain.insertionLossDb);
    }
    if (!chain.unbuyable.empty()) {
        document["unbuyable_parts"] = jsonUnbuyable(chain);
        document["unbuyable_advice"] = design::unbuyableText(chain.unbuyable, ".");
    }
    if (chain.error) {
        document["error"] = *chain.error;
    }
    return jsonText(document);
}

} // namespace stepatt
