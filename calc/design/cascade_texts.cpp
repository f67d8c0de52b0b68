// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/cascade_texts.h"

#include "calc/design/export_numbers.h"
#include "calc/design/network_texts.h"
#include "calc/design/optional_columns.h"
#include "calc/design/tolerance_texts.h"
#include "calc/network/ladder.h"
#include "calc/network/shared_parameters.h"
#include "calc/text/number_text.h"

#include <cmath>

namespace stepatt::design {
namespace {

using Json = ExportJson;
using network::Cascade;
using network::Stage;

// The stage's own numbers of a combined position.
long long coarseNumber(const Cascade& cascade, std::size_t position) {
    // Writes a worked cascade as CSV, JSON, a report, an order list and a SPICE netlist. A
    // combined position is one index into the whole cascade; coarseNumber and fineNumber turn it
    // into the number that each stage's own switch shows. The CSV and the JSON table are filled
    // from the same positionColumns, while the report lays out its own narrower table and adds
    // sentences on the summary, the seams, the interaction and the parts. Settings common to both
    // stages, such as the series, the load and the decimal mark, are taken from the fine stage's
    // inputs.
    return cascade.coarse().positionNumber(cascade.coarsePosition(position));
}

long long fineNumber(const Cascade& cascade, std::size_t position) {
    return cascade.fine().positionNumber(cascade.finePosition(position));
}

// A dB figure of a sentence: three decimals, without the zeros at the end.
std::string dbText(long double db, std::string_view mark) {
    std::string text = FixedText(db, 3, mark);
    // Zeros are cut only behind a mark; without this test a whole number such as "10" would become
    // "1". The loop ends at the mark at the latest: "1.500" becomes "1.5", and "2.000" becomes
    // "2." and then loses the mark.
    if (text.find(mark) != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.ends_with(mark)) {
            // The mark may take several bytes in UTF-8, so its full size is removed, not one char.
            text.resize(text.size() - mark.size());
        }
    }
    // A small negative figure can round to zero and keep its sign: -0.0004 gives "-0.000", is cut
    // to "-0" and comes out as "0".
    return text == "-0" ? "0" : text;
}

// A number of the report's table, `decimals` after the mark, right-aligned in `width`.
std::string cell(long double value, int decimals, std::size_t width, std::string_view mark) {
    // Finite values are tested first and NaN before the sign, because NaN < 0 is false and would
    // otherwise print as "inf".
    std::string text = std::isfinite(value) ? FixedText(value, decimals, mark)
                       : std::isnan(value)  ? "-"
                       : value < 0          ? "-inf"
                                            : "inf";
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    } else {
        // Text that fills or exceeds the width still gets one space in front, so it does not run
        // into the column before it.
        text.insert(0, 1, ' ');
    }
    return text;
}

std::string lowerCase(std::string_view title) {
    std::string text(title);
    for (char& c : text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char holding a UTF-8 byte can have.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A law is either a list of taps, written out in dB, or uniform steps. The uniform step goes out
// as the text it is held as, so no digits change in a conversion.
Json jsonLaw(const ExportInputs& inputs) {
    if (const auto* taps = std::get_if<std::vector<long double>>(&inputs.law)) {
        Json law{{"kind", "taps"}, {"taps_db", Json::array()}};
        for (const long double tap : *taps) {
            law["taps_db"].push_back(jsonNumber(tap));
        }
        return law;
    }
    const auto& uniform = std::get<ExportedUniformLaw>(inputs.law);
    return {{"kind", "uniform"}, {"steps", uniform.steps}, {"db_per_step_text", uniform.dbText}};
}

Json jsonStage(const ExportInputs& inputs, const network::Network& network) {
    Json json;
    json["kind"] = inputs.kind;
    json["law"] = jsonLaw(inputs);
    // A stage is described by its impedance when one is given, else by its total resistance, so
    // exactly one of the two keys is present. stageLine makes the same choice for the report.
    if (const auto impedance = inputs.given(stepatt::network::kImpedanceParameter)) {
        json["impedance_ohm"] = jsonNumber(impedance);
    } else {
        json["total_ohm"] = jsonNumber(inputs.totalOhm);
    }
    json["positions"] = network.positionCount();
    json["parts"] = Json::array();
    for (const network::Part& part : network.parts()) {
        Json entry;
        entry["part"] = part.name;
        entry["role"] = part.arm == network::Arm::Series ? "series" : "shunt";
        // Position 0 marks a part that belongs to no single position and is written as null.
        entry["position"] = part.position == 0 ? Json() : Json(part.position);
        entry["desired_ohm"] = jsonNumber(part.desiredOhm);
        entry["standard_ohm"] = jsonNumber(part.standardOhm);
        entry["error_percent"] = jsonNumber(part.errorPercent);
        addPairJson(entry, part);
        json["parts"].push_back(entry);
    }
    json["notes"] = network.notes();
    return json;
}

// The table of combined positions: the coarse and fine stage's positions, the levels and
// impedances, and the columns every network has.
std::vector<ExportColumn> positionColumns(const ExportInputs& inputs, const WorkedCascade& worked) {
    // The columns' functions hold references into `worked`, so the columns may be used only while
    // it lives. Both callers use them up within one expression.
    const Cascade& cascade = *worked.cascade;
    const WorkedDesign& design = worked.design;
    // Each of the first two columns has one function for the CSV text and one for the JSON value,
    // both from the same stage number, so the two outputs agree.
    std::vector<ExportColumn> columns{
        {"coarse", [&cascade](std::size_t p) { return std::to_string(coarseNumber(cascade, p)); },
         [&cascade](std::size_t p) { return Json(coarseNumber(cascade, p)); }},
        {"fine", [&cascade](std::size_t p) { return std::to_string(fineNumber(cascade, p)); },
         [&cascade](std::size_t p) { return Json(fineNumber(cascade, p)); }},
        figureColumn("target_db", design, [](const auto& f) { return f.targetDb; }),
        figureColumn("actual_db", design, [](const auto& f) { return f.level.actualDb; }),
        figureColumn("deviation_db", design, [](const auto& f) { return f.deviationDb; }),
        figureColumn("input_ohm", design, [](const auto& f) { return f.level.inputOhm; }),
        figureColumn("output_ohm", design, [](const auto& f) { return f.level.outputOhm; }),
    };
    addOptionalColumns(columns, inputs, design);
    return columns;
}

std::string seamsName(network::Seams seams) {
    switch (seams) {
    case network::Seams::Overlap:
        return "overlap";
    case network::Seams::Gaps:
        return "gaps";
    case network::Seams::Even:
        // Even shares the return after the switch, which also gives the function a result for a
        // value outside the enumeration.
        break;
    }
    return "even";
}

Json jsonSummary(const WorkedCascade& worked) {
    const network::CascadeSummary& summary = worked.summary;
    const network::NetworkSummary& figures = worked.design.analysis.summary;
    const Cascade& cascade = *worked.cascade;
    Json json;
    json["positions"] = summary.positions;
    json["highest_target_db"] = jsonNumber(summary.highestTargetDb);
    json["lowest_target_db"] = jsonNumber(summary.lowestTargetDb);
    // Subtracting from 0 turns a gain of -6 dB into a loss of 6 dB. Plain negation would turn a
    // gain of 0 into -0.
    json["insertion_loss_db"] = jsonNumber(0 - figures.referenceDb);
    json["max_deviation_db"] = jsonNumber(summary.maxDeviationDb);
    json["max_deviation_coarse"] = coarseNumber(cascade, summary.maxDeviationPosition);
    json["max_deviation_fine"] = fineNumber(cascade, summary.maxDeviationPosition);
    // firstNotMonotonic is empty for a cascade that falls steadily, so its absence is the answer.
    // The two position keys below exist only when it is set.
    json["monotonic"] = !summary.firstNotMonotonic;
    if (summary.firstNotMonotonic) {
        json["not_monotonic_coarse"] = coarseNumber(cascade, *summary.firstNotMonotonic);
        json["not_monotonic_fine"] = fineNumber(cascade, *summary.firstNotMonotonic);
    }
    json["seams"] = seamsName(summary.seams);
    json["worst_seam_db"] = jsonNumber(summary.worstSeamDb);
    json["worst_interaction_db"] = jsonNumber(summary.worstInteractionDb);
    json["fine_step_db"] = jsonNumber(summary.fineStepDb);
    json["rounds"] = cascade.rounds();
    json["min_input_ohm"] = jsonNumber(figures.minInputOhm);
    json["max_input_ohm"] = jsonNumber(figures.maxInputOhm);
    json["max_output_ohm"] = jsonNumber(figures.maxOutputOhm);
    // Depends on the tolerance setting alone, whereas the report also waits for the per-position
    // tolerance figures.
    if (worked.design.tolerance) {
        addWorstCaseJson(json, figures);
    }
    const network::PartsComparison& parts = worked.parts;
    json["single_switch_positions"] = parts.singlePositions;
    // Written as null when the comparison has no resistor count, so the key is there in both
    // cases.
    json["single_switch_resistors"] = parts.singleResistors ? Json(*parts.singleResistors) : Json();
    json["cascade_resistors"] = parts.cascadeResistors;
    json["notes"] = cascade.notes();
    return json;
}

std::string reportTable(const WorkedCascade& worked, std::string_view mark) {
    const Cascade& cascade = *worked.cascade;
    // The widths below are those of the headings with the two spaces before them: "Coarse" is 6, "
    // Fine" 6, "  Target dB" 11, "  Input Ω" 9 and "  Output Ω" 10 characters. Changing a heading
    // means changing its width too.
    std::string text = "Coarse  Fine  Target dB  Actual dB  Deviation  Input Ω  Output Ω\n";
    for (std::size_t p = 0; p < cascade.positionCount(); ++p) {
        // Indexed by the combined position, so the analysis must hold one entry for each position
        // of the cascade.
        const network::PositionFigures& figures = worked.design.analysis.positions[p];
        text += cell(static_cast<long double>(coarseNumber(cascade, p)), 0, 6, mark) +
                cell(static_cast<long double>(fineNumber(cascade, p)), 0, 6, mark) +
                cell(figures.targetDb, 3, 11, mark) + cell(figures.level.actualDb, 3, 11, mark) +
                cell(figures.deviationDb, 3, 11, mark) + cell(figures.level.inputOhm, 1, 9, mark) +
                cell(figures.level.outputOhm, 1, 10, mark) + '\n';
    }
    return text;
}

std::string stageLine(Stage stage, const ExportInputs& inputs, const network::Network& network,
                      std::string_view mark) {
    std::string text = stage == Stage::Coarse ? "Coarse stage: " : "Fine stage: ";
    text += inputs.kind + ", " + std::to_string(network.positionCount()) + " positions, ";
    const auto impedance = inputs.given(stepatt::network::kImpedanceParameter);
    text += impedance ? "impedance " + GeneralText(*impedance, mark) + " Ω"
                      : "total " + GeneralText(inputs.totalOhm, mark) + " Ω";
    return text + '\n';
}

// Lists the parts of the cascade as one network, numbered by none of the stages; cascadePartsCsv
// is the output that keeps the stages apart.
std::string partsText(const WorkedCascade& worked, std::string_view mark) {
    std::string text = "\nParts:\n";
    for (std::size_t i = 0; i < worked.cascade->parts().size(); ++i) {
        const network::Part& part = worked.cascade->parts()[i];
        text += "  " + part.name + " " + partValueText(part, mark) + '\n';
    }
    return text;
}

} // namespace

// The fine stage's inputs decide which optional columns follow, as they do in cascadeJson, so both
// tables have the same columns.
std::string cascadeCsv(const CascadeExport& inputs, const WorkedCascade& cascade) {
    return csvTable(positionColumns(inputs.fine, cascade), cascade.cascade->positionCount());
}

// Has partsCsv write each stage as if it were a design of its own, then merges the two tables: the
// heading is taken once and the stage's name is put before each row.
std::string cascadePartsCsv(const WorkedCascade& cascade) {
    std::string text = "stage,";
    for (const Stage stage : {Stage::Coarse, Stage::Fine}) {
        WorkedDesign part;
        // An aliasing shared_ptr: it points at the stage inside the cascade and shares the
        // cascade's ownership, so the stage is neither copied nor deleted on its own.
        part.network = std::shared_ptr<const network::Network>(cascade.cascade,
                                                               &cascade.cascade->stage(stage));
        part.twoPart = cascade.design.twoPart;
        const std::string lines = partsCsv(part);
        // The rows start just behind the first newline. The heading before it is kept from the
        // coarse stage alone, after the "stage," already in the text.
        const std::size_t body = lines.find('\n') + 1;
        if (stage == Stage::Coarse) {
            text += lines.substr(0, body);
        }
        for (std::size_t at = body; at < lines.size();) {
            // A row is taken with its newline, so the loop relies on every row ending in one, the
            // last included.
            const std::size_t end = lines.find('\n', at) + 1;
            text += std::string(network::stageName(stage)) + ',' + lines.substr(at, end - at);
            at = end;
        }
    }
    return text;
}

// Values the stages share stand at the top level and come from the fine stage's inputs; what
// differs stands under "coarse" and "fine".
std::string cascadeJson(const CascadeExport& inputs, const WorkedCascade& cascade,
                        const std::optional<std::string>& error) {
    const ExportInputs& fine = inputs.fine;
    Json document;
    document["kind"] = "cascade";
    document["series"] = fine.series;
    document["load_ohm"] = jsonNumber(fine.loadOhm);
    document["source_ohm"] =
        jsonNumber(fine.parameters.decimal(stepatt::network::kSourceParameter));
    document["capacitance_pf"] = jsonNumber(fine.capacitancePf);
    document["decimal_mark"] = fine.decimalMark;
    if (fine.tolerance) {
        addToleranceInputsJson(document, *fine.tolerance);
    }
    document["coarse"] = jsonStage(inputs.coarse, cascade.cascade->coarse());
    document["fine"] = jsonStage(fine, cascade.cascade->fine());
    document["positions"] =
        jsonTable(positionColumns(fine, cascade), cascade.cascade->positionCount());
    document["summary"] = jsonSummary(cascade);
    // An error is added to the complete document and does not replace the figures.
    if (error) {
        document["error"] = *error;
    }
    return jsonText(document);
}

std::string combinedSummaryLine(const WorkedCascade& cascade, std::string_view mark) {
    const network::CascadeSummary& summary = cascade.summary;
    const Cascade& network = *cascade.cascade;
    // The summary holds combined positions, which are turned into a coarse and a fine number for
    // the reader.
    const std::size_t worst = summary.maxDeviationPosition;
    std::string text = "Combined: " + std::to_string(summary.positions) + " positions from " +
                       dbText(summary.highestTargetDb, mark) + " to " +
                       dbText(summary.lowestTargetDb, mark) + " dB; largest deviation " +
                       dbText(summary.maxDeviationDb, mark) + " dB at coarse " +
                       std::to_string(coarseNumber(network, worst)) + ", fine " +
                       std::to_string(fineNumber(network, worst)) + "; ";
    if (!summary.firstNotMonotonic) {
        return text + "monotonic";
    }
    // Names just the first position that breaks the order; later ones are not listed.
    const std::size_t first = *summary.firstNotMonotonic;
    return text + "not monotonic from coarse " + std::to_string(coarseNumber(network, first)) +
           ", fine " + std::to_string(fineNumber(network, first));
}

std::string seamsLine(const WorkedCascade& cascade, std::string_view mark) {
    const network::CascadeSummary& summary = cascade.summary;
    // The worst seam may carry a sign, but the sentence already says overlap or gap, so its size
    // alone is printed.
    const std::string amount = dbText(std::fabs(summary.worstSeamDb), mark);
    // Ten fine positions of 1 dB cover a coarse step of 10 dB evenly. With a coarse step of 8 dB
    // the targets overlap, and with 12 dB they leave gaps.
    switch (summary.seams) {
    case network::Seams::Overlap:
        return "The combined targets overlap by up to " + amount +
               " dB where the coarse stage steps: its step is less than the fine stage's "
               "positions times the fine step.";
    case network::Seams::Gaps:
        return "The combined targets leave gaps of up to " + amount +
               " dB where the coarse stage steps: its step is more than the fine stage's "
               "positions times the fine step.";
    case network::Seams::Even:
        break;
    }
    // Even seams give an empty text, which cascadeReport takes as no line at all.
    return {};
}

std::string interactionLine(const WorkedCascade& cascade, std::string_view mark) {
    const network::CascadeSummary& summary = cascade.summary;
    std::string text =
        "Worst interaction of the stages: " + dbText(summary.worstInteractionDb, mark) + " dB";
    // The figure is given either way; the advice follows only when the summary finds it large
    // against the fine step.
    if (!summary.interactionMatters()) {
        return text + ".";
    }
    return text + ", more than a quarter of the fine step; a ladder as the fine stage, whose "
                  "input impedance is the same at every position, removes it.";
}

std::string partsComparisonLine(const network::PartsComparison& comparison) {
    std::string text = "A single " + lowerCase(comparison.kindTitle) + " would need " +
                       std::to_string(comparison.singlePositions) + " positions";
    // Without a resistor count for the single switch, the sentence compares positions alone on
    // that side.
    if (comparison.singleResistors) {
        text += " and " + std::to_string(*comparison.singleResistors) + " resistors per channel";
    }
    return text + "; this cascade needs 2 switches of " +
           std::to_string(comparison.coarsePositions) + " and " +
           std::to_string(comparison.finePositions) + " positions and " +
           std::to_string(comparison.cascadeResistors) + " resistors.";
}

// Puts the report together in reading order: the stages, the table, the summary sentences, the
// worst case, the notes and last the parts. The fine stage's decimal mark is used throughout, the
// coarse stage's line included.
std::string cascadeReport(const CascadeExport& inputs, const WorkedCascade& cascade) {
    const std::string& mark = inputs.fine.decimalMark;
    std::string text = stageLine(Stage::Coarse, inputs.coarse, cascade.cascade->coarse(), mark) +
                       stageLine(Stage::Fine, inputs.fine, cascade.cascade->fine(), mark) + '\n' +
                       reportTable(cascade, mark) + '\n' + combinedSummaryLine(cascade, mark) +
                       '\n';
    if (const std::string seams = seamsLine(cascade, mark); !seams.empty()) {
        text += seams + '\n';
    }
    text += interactionLine(cascade, mark) + '\n' + partsComparisonLine(cascade.parts) + '\n';
    const network::NetworkSummary& summary = cascade.design.analysis.summary;
    // A tolerance setting is not enough: until the per-position tolerance figures are in, the
    // worst-case lines are left out.
    if (cascade.design.tolerance && !cascade.design.analysis.tolerance.empty()) {
        text += worstCaseLines(summary, mark);
    }
    for (const std::string& note : cascade.cascade->notes()) {
        text += note + '\n';
    }
    return text + partsText(cascade, mark);
}

std::string cascadeBillCsv(const WorkedCascade& cascade, const std::string& series,
                           std::optional<long double> tolerancePercent, int partsPerPart) {
    // The resistors of both stages are pooled before they are grouped, so a value used in both is
    // one line with the counts added up.
    const std::vector<long double> values = cascade.cascade->physicalOhm();
    std::vector<OrderLine> lines =
        orderLines(billOfMaterials(values, series, tolerancePercent), partsPerPart);
    for (const auto& [stage, kind] :
         {std::pair{Stage::Coarse, cascade.coarseKind}, std::pair{Stage::Fine, cascade.fineKind}}) {
        // A bill without resistors makes orderLines return the switch line alone. One pass per
        // stage gives the cascade its two switches, listed after the resistors.
        BillOfMaterials switchOnly;
        switchOnly.switchNeed =
            SwitchNeed{static_cast<int>(cascade.cascade->stage(stage).positionCount()),
                       kind->polesPerChannel(),
                       kind->makeBeforeBreak(),
                       0,
                       std::string(kind->switchNote()),
                       ""};
        // The matching factor is 1 here and partsPerPart stays with the resistors. The line is
        // taken by value so that its note can be changed and the line moved into the list.
        for (OrderLine line : orderLines(switchOnly, 1)) {
            // The stage's name goes before the note, since two switches with equal positions and
            // poles could not be told apart otherwise.
            line.note = std::string(network::stageName(stage)) + " stage; " + line.note;
            lines.push_back(std::move(line));
        }
    }
    return orderLinesCsv(lines);
}

// The cascade is handed to spiceNetlist as one network at a combined position. The design has no
// kind to name it by, so the title is made here from the two stages' kinds and position numbers.
std::string cascadeSpiceNetlist(const CascadeExport& inputs, const WorkedCascade& cascade,
                                std::size_t position) {
    const Cascade& network = *cascade.cascade;
    const std::string title = "cascade of a coarse " + inputs.coarse.kind + " and a fine " +
                              inputs.fine.kind + ", coarse " +
                              std::to_string(coarseNumber(network, position)) + ", fine " +
                              std::to_string(fineNumber(network, position));
    return spiceNetlist(inputs.fine, cascade.design, position, title);
}

} // namespace stepatt::design
