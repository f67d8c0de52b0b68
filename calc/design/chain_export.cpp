// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/chain_export.h"

#include "calc/design/csv_text.h"
#include "calc/design/export_columns.h"
#include "calc/design/export_numbers.h"
#include "calc/design/tolerance_texts.h"
#include "calc/network/shared_parameters.h"

#include <array>
#include <utility>
#include <vector>

namespace stepatt {
namespace {

using Json = ExportJson;

// Looks up by the row's step, not by its place in the rows. Null means there is no tolerance run,
// or its taps end before this step. The pointer leads into the chain's own taps, so it is good
// only while the chain lives unchanged.
const TapTolerance* toleranceOf(const ChainExport& chain, const ChainRow& row) {
    const auto step = static_cast<std::size_t>(row.step);
    if (!chain.tolerance || step >= chain.tolerance->taps.size()) {
        return nullptr;
    }
    return &chain.tolerance->taps[step];
}

// The figures of the finished chain at a row's tap; none when the run failed.
const Level* levelOf(const ChainExport& chain, const ChainRow& row) {
    // Physics holds one entry per step, so a failed run's empty vector gives null for every row
    // and the bounds check must come before the indexing.
    const auto step = static_cast<std::size_t>(row.step);
    return step < chain.physics.size() ? &chain.physics[step] : nullptr;
}

std::optional<long double> noiseOf(const ChainExport& chain, const ChainRow& row) {
    const auto step = static_cast<std::size_t>(row.step);
    return step < chain.noiseUv.size() ? std::optional(chain.noiseUv[step]) : std::nullopt;
}

std::optional<long double> rolloffOf(const ChainExport& chain, const ChainRow& row) {
    const auto step = static_cast<std::size_t>(row.step);
    // The entries are optional themselves, so none has two causes here: the step lies past the end
    // of the vector, or the run stored no roll-off for that tap.
    return step < chain.rolloffHz.size() ? chain.rolloffHz[step] : std::nullopt;
}

Json jsonLaw(const ExportedLaw& law) {
    Json json;
    // The variant has two alternatives, so whatever is not a list of taps is the uniform law. A
    // law left at its default is uniform too, with 0 steps and an empty text.
    if (const auto* taps = std::get_if<std::vector<long double>>(&law)) {
        json["kind"] = "taps";
        // Set before the loop so that an empty list of taps still writes the key, as an empty
        // array.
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

// Why the part at the top of a row's resistor cannot be bought; nothing when it can.
const design::UnbuyablePart* unbuyableOf(const ChainExport& chain, const ChainRow& row) {
    for (const design::UnbuyablePart& part : chain.unbuyable.parts) {
        // Positions count from 1 and steps from 0: the part at position 3 belongs to the row of
        // step 2. If two parts share a position, the first is taken.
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
        // Back to counting from 0, so that the number matches the "step" of the table's rows.
        item["step"] = part.position - 1;
        item["standard_ohm"] = jsonNumber(part.standardOhm);
        item["fault"] = std::string(design::faultText(part.fault));
        parts.push_back(item);
    }
    return parts;
}

using design::ExportColumn;

// A value of every row that the run gives, delivered or not.
ExportColumn rowColumn(std::string name, const ChainExport& chain, long double ChainRow::*field) {
    // The writers hold the chain by reference and the member pointer by value, so a column must
    // not outlive its chain. The index is not checked; the table's length has to be the number of
    // rows.
    return {std::move(name),
            [&chain, field](std::size_t i) { return csvNumber(chain.rows[i].*field); },
            [&chain, field](std::size_t i) { return jsonNumber(chain.rows[i].*field); }};
}

// A figure of the finished chain at a row's tap: empty, or null, where the run failed.
ExportColumn levelColumn(std::string name, const ChainExport& chain, long double Level::*field) {
    return {std::move(name),
            [&chain, field](std::size_t i) {
                // The index i selects a row, and that row's step selects the level: a first row of
                // step 4 reads physics[4], not physics[0].
                const Level* level = levelOf(chain, chain.rows[i]);
                return level ? csvNumber(level->*field) : std::string();
            },
            [&chain, field](std::size_t i) {
                const Level* level = levelOf(chain, chain.rows[i]);
                return level ? jsonNumber(level->*field) : Json();
            }};
}

// A figure that is none where the run could not give it.
ExportColumn optionalColumn(std::string name, const ChainExport& chain,
                            std::optional<long double> (*figure)(const ChainExport&,
                                                                 const ChainRow&)) {
    // A plain function pointer lets noise and roll-off share one column builder; both formatters
    // receive the optional itself, so a missing figure reaches them as none.
    return {std::move(name),
            [&chain, figure](std::size_t i) { return csvNumber(figure(chain, chain.rows[i])); },
            [&chain, figure](std::size_t i) { return jsonNumber(figure(chain, chain.rows[i])); }};
}

// The three figures of the finished chain. A failed run's JSON rows have had them, null, in
// the order input, output, actual.
void addLevelColumns(std::vector<ExportColumn>& columns, const ChainExport& chain) {
    // This order is the CSV's, and has to agree with the end of kCsvColumns.
    const std::array<std::pair<const char*, long double Level::*>, 3> figures{
        {{"actual_db", &Level::actualDb},
         {"output_ohm", &Level::outputOhm},
         {"input_ohm", &Level::inputOhm}}};
    if (!chain.physics.empty()) {
        for (const auto& [name, field] : figures) {
            columns.push_back(levelColumn(name, chain, field));
        }
        return;
    }
    // After a failure the two formats order these columns differently, so each figure becomes two
    // columns, one with only a CSV writer and one with only a JSON writer.
    for (const auto& [name, field] : figures) {
        columns.push_back({name, [](std::size_t) { return std::string(); }, nullptr});
    }
    // Walking backwards turns actual, output, input into the JSON's input, output, actual.
    for (auto figure = figures.rbegin(); figure != figures.rend(); ++figure) {
        columns.push_back({figure->first, nullptr, [](std::size_t) { return Json(); }});
    }
}

// The rows' columns: the resistor's, the tap's figures, the noise and roll-off where asked for,
// the tolerance's four with a tolerance, and in CSV a note where a part cannot be bought.
std::vector<ExportColumn> rowColumns(const ChainExport& chain) {
    // The order of this list is the order of the columns, and these six come first whether or not
    // the run succeeded.
    std::vector<ExportColumn> columns{
        {"step", [&chain](std::size_t i) { return std::to_string(chain.rows[i].step); },
         [&chain](std::size_t i) { return Json(chain.rows[i].step); }},
        rowColumn("desired_ohm", chain, &ChainRow::desiredOhm),
        rowColumn("standard_ohm", chain, &ChainRow::standardOhm),
        rowColumn("error_percent", chain, &ChainRow::errorPercent),
        rowColumn("target_db", chain, &ChainRow::targetDb),
        rowColumn("tap_db", chain, &ChainRow::tapDb),
    };
    addLevelColumns(columns, chain);
    // The request decides whether the column exists, not the data: a failed run with noise asked
    // for keeps the column, with no figure in any row.
    if (chain.noise) {
        columns.push_back(optionalColumn("noise_uv", chain, noiseOf));
    }
    // Tests that a capacitance was given, not its value, so 0 pF adds the column as well.
    if (chain.capacitancePf) {
        columns.push_back(optionalColumn("rolloff_hz", chain, rolloffOf));
    }
    if (chain.tolerance) {
        design::addToleranceColumns(
            columns, [&chain](std::size_t i) { return toleranceOf(chain, chain.rows[i]); });
    }
    // Added last so that the columns before it keep their places. The null JSON writer keeps it to
    // the CSV; the JSON document lists these parts under "unbuyable_parts" instead.
    if (!chain.unbuyable.empty()) {
        columns.push_back({"note",
                           [&chain](std::size_t i) {
                               const design::UnbuyablePart* part =
                                   unbuyableOf(chain, chain.rows[i]);
                               return part ? csvText("cannot be bought: " +
                                                     std::string(design::faultText(part->fault)))
                                           : std::string();
                           },
                           nullptr});
    }
    return columns;
}

} // namespace

void design::addToleranceInputsJson(ExportJson& document, const ExportedTolerance& tolerance) {
    // Only the percentage is a long double that needs jsonNumber; trials and seed are stored as
    // the integers they are.
    document["tolerance_percent"] = jsonNumber(tolerance.percent);
    document["trials"] = tolerance.trials;
    document["seed"] = tolerance.seed;
}

std::string chainCsv(const ChainExport& chain) {
    // The columns refer to the chain and are used up within this one call, so the references stay
    // valid.
    return design::csvTable(rowColumns(chain), chain.rows.size());
}

std::string chainJson(const ChainExport& chain) {
    Json document;
    document["series"] = chain.series;
    document["total_ohm"] = jsonNumber(chain.totalOhm);
    // The load's key is always present, null without a load, whereas the source, capacitance and
    // tolerance keys appear only when given.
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
        design::addToleranceInputsJson(document, *chain.tolerance);
    }
    document["rows"] = design::jsonTable(rowColumns(chain), chain.rows.size());
    // Null unless the run set it, as is the total below, so both keys are there after a failure
    // too.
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
    // The error is added to the document rather than replacing it: the inputs and the rows
    // delivered are still written.
    if (chain.error) {
        document["error"] = *chain.error;
    }
    return jsonText(document);
}

} // namespace stepatt
