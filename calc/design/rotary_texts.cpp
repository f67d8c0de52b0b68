// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/rotary_texts.h"

#include "calc/design/csv_text.h"
#include "calc/design/export_numbers.h"
#include "calc/design/network_texts.h"
#include "calc/design/optional_columns.h"
#include "calc/design/tolerance_texts.h"
#include "calc/network/shared_parameters.h"
#include "calc/text/number_text.h"

#include <cmath>
#include <cstdio>

namespace stepatt::design {
namespace {

using Json = ExportJson;

// Looks up by the number the network gives the row, not by the row's index, since parts carry that
// same number. The first match wins: a position listed twice, as when two of its resistors have a
// fault, gets the first one's name and fault. The pointer leads into the design's own list and is
// good only while the design lives; null means the row has no such part.
const UnbuyablePart* unbuyableOf(const WorkedDesign& design, std::size_t position) {
    const long long number = design.network->positionNumber(position);
    for (const UnbuyablePart& part : design.unbuyable.parts) {
        if (part.position == number) {
            return &part;
        }
    }
    return nullptr;
}

// An arm's resistance at each position as a builder wires it: none where it is open.
ExportColumn armColumn(std::string name, const network::Network& network, network::Arm arm) {
    // Both writers keep a reference to the network, so a column must not outlive the design. csv()
    // and json() below keep to this by using up their columns in the expression that builds them.
    return {std::move(name),
            [&network, arm](std::size_t p) { return csvNumber(network.armOhm(p, arm)); },
            [&network, arm](std::size_t p) { return jsonNumber(network.armOhm(p, arm)); }};
}

// Why a part of a position cannot be bought, in CSV only.
ExportColumn noteColumn(const WorkedDesign& design) {
    return {"note",
            [&design](std::size_t p) {
                const UnbuyablePart* part = unbuyableOf(design, p);
                // A part named R3 of 0.5 Ω gives "cannot be bought: R3 below 1 Ω"; a row without a
                // fault gets an empty cell.
                return part ? csvText("cannot be bought: " + part->name + " " +
                                      std::string(faultText(part->fault)))
                            : std::string();
            },
            nullptr};
}

// The table of positions: the position, the levels and impedances, the arms, the columns every
// network has, and with parts no shop sells the note.
std::vector<ExportColumn> positionColumns(const ExportInputs& inputs, const WorkedDesign& design) {
    const network::Network& network = *design.network;
    std::vector<ExportColumn> columns{
        {std::string(network.positionName()),
         [&network](std::size_t p) { return std::to_string(network.positionNumber(p)); },
         [&network](std::size_t p) { return Json(network.positionNumber(p)); }},
        figureColumn(
            "target_db", design, [](const auto& f) { return f.targetDb; }, csvMeaningfulFigure),
        figureColumn(
            "actual_db", design, [](const auto& f) { return f.level.actualDb; },
            csvMeaningfulFigure),
        figureColumn(
            "deviation_db", design, [](const auto& f) { return f.deviationDb; },
            csvMeaningfulFigure),
        figureColumn(
            "input_ohm", design, [](const auto& f) { return f.level.inputOhm; },
            csvMeaningfulFigure),
        figureColumn(
            "output_ohm", design, [](const auto& f) { return f.level.outputOhm; },
            csvMeaningfulFigure),
        armColumn("series_ohm", network, network::Arm::Series),
        armColumn("shunt_ohm", network, network::Arm::Shunt),
    };
    addOptionalColumns(columns, inputs, design);
    // The note stands last and only when the design has a fault, so the columns before it keep
    // their places whether it is there or not.
    if (!design.unbuyable.empty()) {
        columns.push_back(noteColumn(design));
    }
    return columns;
}

// The result is the document json() goes on to fill: its sections land beside these keys at the
// top level, so a new key here must not share a name with a section.
Json jsonInputs(const ExportInputs& inputs) {
    Json json;
    json["kind"] = inputs.kind;
    json["series"] = inputs.series;
    json["impedance_ohm"] = jsonNumber(inputs.given(network::kImpedanceParameter));
    json["load_ohm"] = jsonNumber(inputs.loadOhm);
    json["source_ohm"] = jsonNumber(inputs.parameters.decimal(network::kSourceParameter));
    json["capacitance_pf"] = jsonNumber(inputs.capacitancePf);
    // The law holds either a list of taps or a uniform step. A third alternative would need its
    // own branch, since std::get below throws on a type the variant does not hold.
    if (const auto* taps = std::get_if<std::vector<long double>>(&inputs.law)) {
        // The explicit empty array makes a list without taps come out as [] and not as null.
        json["law"] = {{"kind", "taps"}, {"taps_db", Json::array()}};
        for (const long double tap : *taps) {
            json["law"]["taps_db"].push_back(jsonNumber(tap));
        }
    } else {
        const auto& uniform = std::get<ExportedUniformLaw>(inputs.law);
        json["law"] = {
            {"kind", "uniform"}, {"steps", uniform.steps}, {"db_per_step_text", uniform.dbText}};
    }
    json["mute"] = inputs.parameters.flag(network::kMuteParameter);
    json["rounding"] = inputs.parameters.choice(network::kRoundingParameter);
    json["decimal_mark"] = inputs.decimalMark;
    if (inputs.tolerance) {
        addToleranceInputsJson(json, *inputs.tolerance);
    }
    return json;
}

// One object per part of the network, in the network's order. These are the parts as designed,
// with the desired and the standard value side by side, while the positions' series_ohm and
// shunt_ohm come from armOhm().
Json jsonParts(const WorkedDesign& design) {
    Json parts = Json::array();
    for (const network::Part& part : design.network->parts()) {
        Json json;
        json["part"] = part.name;
        json["role"] = part.arm == network::Arm::Series ? "series" : "shunt";
        // Position 0 means the part belongs to no single position and is written as null, so that
        // a reader does not take it for a row of the table.
        json["position"] = part.position == 0 ? Json() : Json(part.position);
        json["desired_ohm"] = jsonNumber(part.desiredOhm);
        json["standard_ohm"] = jsonNumber(part.standardOhm);
        json["error_percent"] = jsonNumber(part.errorPercent);
        addPairJson(json, part);
        parts.push_back(json);
    }
    return parts;
}

Json jsonSummary(const WorkedDesign& design) {
    const network::NetworkSummary& summary = design.analysis.summary;
    Json json;
    // The reference level is negative for a loss, so -6 dB is written as a loss of 6. Subtracting
    // from 0 rather than negating also keeps a level of exactly 0 from turning into -0.
    json["insertion_loss_db"] = jsonNumber(0 - summary.referenceDb);
    json["max_deviation_db"] = jsonNumber(summary.maxDeviationDb);
    json["min_input_ohm"] = jsonNumber(summary.minInputOhm);
    json["max_input_ohm"] = jsonNumber(summary.maxInputOhm);
    json["max_output_ohm"] = jsonNumber(summary.maxOutputOhm);
    // The keys appear as soon as the design has a tolerance, even before its figures are in;
    // reportSummary() waits for the figures instead.
    if (design.tolerance) {
        addWorstCaseJson(json, summary);
    }
    json["notes"] = design.network->notes();
    json["switch"] = std::string(design.kind->networkKind.switchNote());
    return json;
}

// A number of the report, `decimals` after the mark, in a column `width` wide.
std::string cell(long double value, int decimals, int width, const std::string& mark) {
    // NaN must be tested before the sign: comparing it with 0 is false, so it would otherwise read
    // "inf". It prints as "-", which optionalCell() relies on for a missing value.
    std::string text = std::isfinite(value) ? FixedText(value, decimals, mark)
                                            : (std::isnan(value) ? "-"
                                               : value < 0       ? "-inf"
                                                                 : "inf");
    // Right-aligns by padding on the left: "600.0" in a width of 9 gets four spaces. A text of 9
    // characters or more gets one space and pushes the rest of its row to the right; no digit is
    // cut.
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    } else {
        text.insert(0, 1, ' '); // apart from the figure before it, however wide
    }
    return text;
}

// A missing value, such as an open arm, goes through cell() as NaN and so becomes a "-" aligned
// with the figures above and below it.
std::string optionalCell(const std::optional<long double>& value, int width,
                         const std::string& mark) {
    if (!value) {
        return cell(std::numeric_limits<long double>::quiet_NaN(), 0, width, mark);
    }
    return cell(*value, 1, width, mark);
}

std::string reportTable(const ExportInputs& inputs, const WorkedDesign& design) {
    const network::Network& network = *design.network;
    const std::string& mark = inputs.decimalMark;
    // Each heading with the spaces before it is as wide as its cells below: 8, 11, 11, 11, 9, 10,
    // 10 and 9. Change a heading and its width in the loop together, or the columns drift apart.
    std::string text = "Position  Target dB  Actual dB  Deviation  Input Ω  Output Ω  Series Ω  "
                       "Shunt Ω\n";
    for (std::size_t p = 0; p < network.positionCount(); ++p) {
        const network::PositionFigures& figures = design.analysis.positions[p];
        text += cell(static_cast<long double>(network.positionNumber(p)), 0, 8, mark) +
                cell(figures.targetDb, 3, 11, mark) + cell(figures.level.actualDb, 3, 11, mark) +
                cell(figures.deviationDb, 3, 11, mark) + cell(figures.level.inputOhm, 1, 9, mark) +
                cell(figures.level.outputOhm, 1, 10, mark) +
                optionalCell(network.armOhm(p, network::Arm::Series), 10, mark) +
                optionalCell(network.armOhm(p, network::Arm::Shunt), 9, mark) + '\n';
    }
    return text;
}

std::string reportSummary(const ExportInputs& inputs, const WorkedDesign& design) {
    const network::NetworkSummary& summary = design.analysis.summary;
    const std::string& mark = inputs.decimalMark;
    std::string text =
        "\nInsertion loss: " + FixedText(0 - summary.referenceDb, 3, mark) + " dB\n" +
        "Largest deviation: " + FixedText(summary.maxDeviationDb, 3, mark) + " dB\n" +
        "Input impedance: " + FixedText(summary.minInputOhm, 1, mark) + " .. " +
        FixedText(summary.maxInputOhm, 1, mark) + " Ω\n" +
        "Largest output impedance: " + FixedText(summary.maxOutputOhm, 1, mark) + " Ω\n";
    // Having a tolerance is not enough: until its figures are in, worstCaseLines() would print
    // missing values as 0.00, which reads as a perfect result.
    if (design.tolerance && (!design.analysis.tolerance.empty())) {
        text += worstCaseLines(summary, mark);
    }
    for (const std::string& note : design.network->notes()) {
        text += note + '\n';
    }
    if (!design.unbuyable.empty()) {
        text += unbuyableText(design.unbuyable, mark) + '\n';
    }
    return text;
}

// Holds no state, so one object serves every design. The CSV and the JSON take their rows from the
// same positionColumns(), so a column added there reaches both unless it has no JSON writer, as
// with the note.
class RotaryTexts final : public KindTexts {
public:
    std::string report(const ExportInputs& inputs, const WorkedDesign& design) const override {
        return reportTable(inputs, design) + reportSummary(inputs, design);
    }
    std::string csv(const ExportInputs& inputs, const WorkedDesign& design) const override {
        return csvTable(positionColumns(inputs, design), design.network->positionCount());
    }
    std::string json(const ExportInputs& inputs, const WorkedDesign& design,
                     const std::optional<std::string>& error) const override {
        Json document = jsonInputs(inputs);
        document["positions"] =
            jsonTable(positionColumns(inputs, design), design.network->positionCount());
        document["parts"] = jsonParts(design);
        document["summary"] = jsonSummary(design);
        if (!design.unbuyable.empty()) {
            // The JSON keeps the point whatever decimal mark the inputs ask for, while the report
            // writes the same sentence with the chosen mark.
            document["unbuyable_advice"] = unbuyableText(design.unbuyable, ".");
        }
        // An error is added to the results and does not replace them; without one the key is
        // absent.
        if (error) {
            document["error"] = *error;
        }
        return jsonText(document);
    }
};

} // namespace

const KindTexts& rotaryTexts() {
    // Built on the first call, which C++ makes safe across threads, and kept to the program's end,
    // so callers may hold on to the reference.
    static const RotaryTexts texts;
    return texts;
}

} // namespace stepatt::design
