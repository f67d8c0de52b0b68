// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/relay_texts.h"

#include "calc/design/export_numbers.h"
#include "calc/design/extended_text.h"
#include "calc/design/network_texts.h"
#include "calc/design/optional_columns.h"
#include "calc/design/relay_codes.h"
#include "calc/design/tolerance_texts.h"
#include "calc/network/relay.h"
#include "calc/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace stepatt::design {
namespace {

using Json = ExportJson;
// The network and the sections it hands over.
struct Relay {
    // Refers to the design's network and does not own it, so a Relay must not outlive the design;
    // the sections are its own.
    const network::Network& network;
    network::SwitchedSections switched;

    int sections() const { return static_cast<int>(switched.sections.size()); }
    // The index counts within the network's parts(), which is how the sections and the termination
    // name their parts.
    const network::Part& part(std::size_t index) const { return network.parts()[index]; }
};

// Throws for a network without switched sections, so the code that receives a Relay can use its
// sections without checking again.
Relay relayOf(const WorkedDesign& design) {
    const network::Network& network = design.kindNetwork();
    std::optional<network::SwitchedSections> switched = network.switchedSections();
    if (!switched) {
        throw std::logic_error("the relay's texts need a network of switched sections");
    }
    return {network, std::move(*switched)};
}

// The table of codes: the code and its masks (the hexadecimal one in JSON only), the levels,
// the step from the code before and whether it falls, the impedances and the columns every
// network has.
std::vector<ExportColumn> codeColumns(const ExportInputs& inputs, const WorkedDesign& design,
                                      const CodeSteps& steps, int sections) {
    // The step and monotonic columns hold `steps` by reference, so the caller must keep it alive
    // until the table is written; `sections` is copied. The row number handed to each function is
    // the code itself.
    std::vector<ExportColumn> columns{
        {"code", [](std::size_t code) { return std::to_string(code); },
         [](std::size_t code) { return Json(code); }},
        {"mask", [sections](std::size_t code) { return binaryMask(code, sections); },
         [sections](std::size_t code) { return Json(binaryMask(code, sections)); }},
        {"mask_hex", nullptr,
         [sections](std::size_t code) { return Json(hexMask(code, sections)); }},
        figureColumn("target_db", design, [](const auto& f) { return f.targetDb; }),
        figureColumn("actual_db", design, [](const auto& f) { return f.level.actualDb; }),
        figureColumn("deviation_db", design, [](const auto& f) { return f.deviationDb; }),
        {"step_db", [&steps](std::size_t code) { return csvNumber(steps.stepDb[code]); },
         [&steps](std::size_t code) { return jsonNumber(steps.stepDb[code]); }},
        {"monotonic",
         [&steps](std::size_t code) {
             // Code 0 has no code before it to compare with, so CSV leaves its field empty, while
             // JSON writes the flag that codeSteps() set for it.
             return std::string(code == 0 ? "" : (steps.monotonic[code] ? "yes" : "no"));
         },
         [&steps](std::size_t code) { return Json(static_cast<bool>(steps.monotonic[code])); }},
        figureColumn("input_ohm", design, [](const auto& f) { return f.level.inputOhm; }),
        figureColumn("output_ohm", design, [](const auto& f) { return f.level.outputOhm; }),
    };
    addOptionalColumns(columns, inputs, design);
    return columns;
}

Json jsonPart(const network::Part& part) {
    Json json{{"part", part.name},
              {"desired_ohm", jsonNumber(part.desiredOhm)},
              {"standard_ohm", jsonNumber(part.standardOhm)},
              {"error_percent", jsonNumber(part.errorPercent)}};
    // For a pair, standard_ohm above is the combined value; this puts the two pieces beside it.
    addPairJson(json, part);
    return json;
}

Json jsonSections(const Relay& relay) {
    Json sections = Json::array();
    int number = 0;
    for (const network::SwitchedSection& section : relay.switched.sections) {
        // The number is raised before use, so the first section is 1; bit 0 of the mask belongs to
        // it.
        sections.push_back({{"section", ++number},
                            {"db", jsonNumber(section.db)},
                            {"series", jsonPart(relay.part(section.seriesPart))},
                            {"shunt", jsonPart(relay.part(section.shuntPart))}});
    }
    return sections;
}

Json jsonSummary(const WorkedDesign& design, const Relay& sections, const RelaySummary& relay) {
    const network::NetworkSummary& summary = design.analysis.summary;
    // Turns the level into a loss, -6.02 into 6.02. Subtracting from 0 instead of negating keeps a
    // reference of exactly 0 from becoming -0.
    Json json{{"insertion_loss_db", jsonNumber(0 - summary.referenceDb)},
              {"worst_error_db", jsonNumber(relay.worstErrorDb)},
              {"worst_error_code", relay.worstCode},
              {"smallest_step_db", jsonNumber(relay.smallestStepDb)},
              {"largest_step_db", jsonNumber(relay.largestStepDb)},
              {"min_input_ohm", jsonNumber(summary.minInputOhm)},
              {"max_input_ohm", jsonNumber(summary.maxInputOhm)},
              {"max_output_ohm", jsonNumber(summary.maxOutputOhm)},
              {"non_monotonic_codes", relay.nonMonotonic}};
    // The two search figures appear only when the sections carry the result of a search; otherwise
    // both members are absent rather than null.
    if (const auto& search = sections.switched.search) {
        json["nearest_worst_error_db"] = jsonNumber(search->nearestWorstDb);
        json["search_worst_error_db"] = jsonNumber(search->chosenWorstDb);
    }
    if (design.tolerance) {
        addWorstCaseJson(json, summary);
    }
    json["notes"] = design.network->notes();
    json["switch"] = std::string(design.kind->networkKind.switchNote());
    return json;
}

// Pads on the left and never cuts a longer text. The width counts bytes, not characters, so a
// heading with a character such as Ω would come out too narrow; the headings passed here are plain
// ASCII.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

// A figure of a table, right-aligned in its column and kept apart from the figure before it
// when it is wider than the column (a large impedance, a deep section).
std::string cell(std::string text, std::size_t width) {
    // A text as wide as the column needs the extra space too, hence "less than": in a column of 8,
    // "12.50" is padded to 8, while "12345.67" grows to 9 and shifts the rest of its row by one.
    return padded(text.size() < width ? std::move(text) : ' ' + text, width);
}

std::string reportSections(const Relay& relay, const std::string& mark) {
    // The sections from the input end.
    std::string text = padded("Section", 7) + padded("dB", 8) + padded("Rs ideal", 10) +
                       padded("Rs", 10) + padded("error %", 8) + padded("Rp ideal", 10) +
                       padded("Rp", 10) + padded("error %", 8) + '\n';
    // The widths 10, 10 and 8 repeat those of the headings above, once for the series part and
    // once for the shunt part. With 7 and 8 in front a row is 7 + 8 + 28 + 28 = 71 wide, like the
    // heading line, so a change of width must be made in both places.
    const auto part = [&](const network::Part& p) {
        return cell(FixedText(p.desiredOhm, 1, mark), 10) +
               cell(FixedText(p.standardOhm, 1, mark), 10) +
               cell(FixedText(p.errorPercent, 2, mark), 8);
    };
    int number = 0;
    for (const network::SwitchedSection& section : relay.switched.sections) {
        text += padded(std::to_string(++number), 7) + cell(FixedText(section.db, 2, mark), 8) +
                part(relay.part(section.seriesPart)) + part(relay.part(section.shuntPart)) + '\n';
    }
    // The termination belongs to no section, so it gets a line of its own after the table.
    const network::Part& rt = relay.part(relay.switched.terminationPart);
    text += "Termination Rt: " + FixedText(rt.desiredOhm, 1, mark) + " ideal, " +
            FixedText(rt.standardOhm, 1, mark) + " (" + FixedText(rt.errorPercent, 2, mark) +
            " %)\n";
    return text;
}

std::string reportCodes(const WorkedDesign& design, const Relay& relay, const CodeSteps& steps,
                        const std::string& mark) {
    // The mask has one digit per section, and the extra place keeps it apart from its neighbour: 8
    // sections make a column of 9.
    const std::size_t width = static_cast<std::size_t>(relay.sections()) + 1;
    std::string text = '\n' + padded("Code", 4) + ' ' + padded("Mask", width) +
                       padded("Target dB", 11) + padded("Actual dB", 11) + padded("Deviation", 11) +
                       padded("Step dB", 9) + padded("Input", 9) + padded("Output", 10) + '\n';
    // The index serves as the code for the position, its mask and its step alike, so `steps` must
    // come from these same positions.
    for (std::size_t code = 0; code < design.analysis.positions.size(); ++code) {
        const network::PositionFigures& f = design.analysis.positions[code];
        // A code without a step still gets a blank cell of the full width, which keeps the
        // impedances after it under their headings.
        text += padded(std::to_string(code), 4) + ' ' +
                padded(binaryMask(code, relay.sections()), width) +
                cell(FixedText(f.targetDb, 3, mark), 11) +
                cell(FixedText(f.level.actualDb, 3, mark), 11) +
                cell(FixedText(f.deviationDb, 3, mark), 11) +
                cell(steps.stepDb[code] ? FixedText(*steps.stepDb[code], 3, mark) : "", 9) +
                cell(FixedText(f.level.inputOhm, 1, mark), 9) +
                cell(FixedText(f.level.outputOhm, 1, mark), 10) +
                (steps.monotonic[code] ? "" : "  not monotonic") + '\n';
    }
    return text;
}

std::string reportSummary(const WorkedDesign& design, const RelaySummary& relay,
                          const std::string& mark) {
    const network::NetworkSummary& summary = design.analysis.summary;
    std::string text =
        "\nWorst error: " + FixedText(relay.worstErrorDb, 3, mark) + " dB at code " +
        std::to_string(relay.worstCode) + "\nSteps: " + FixedText(relay.smallestStepDb, 3, mark) +
        " .. " + FixedText(relay.largestStepDb, 3, mark) +
        " dB\nInput impedance: " + FixedText(summary.minInputOhm, 1, mark) + " .. " +
        FixedText(summary.maxInputOhm, 1, mark) +
        " Ω\nLargest output impedance: " + FixedText(summary.maxOutputOhm, 1, mark) + " Ω\n";
    text += "Not monotonic: ";
    // An empty list is spelled out as "none", so the line is present in every report.
    if (relay.nonMonotonic.empty()) {
        text += "none";
    }
    for (std::size_t i = 0; i < relay.nonMonotonic.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(relay.nonMonotonic[i]);
    }
    text += '\n';
    // Asking for a tolerance is not enough: the worst-case lines wait until the figures are in.
    if (design.tolerance && !design.analysis.tolerance.empty()) {
        text += worstCaseLines(summary, mark);
    }
    for (const std::string& note : design.network->notes()) {
        text += note + '\n';
    }
    text += std::string(design.kind->networkKind.switchNote()) + '\n';
    if (!design.unbuyable.empty()) {
        text += unbuyableText(design.unbuyable, mark) + '\n';
    }
    return text;
}

std::string firmwareHeader(const Relay& relay) {
    const std::size_t codes = relay.network.positionCount();
    // A mask needs one bit per section. C guarantees at least 8 bits in an unsigned char and 16 in
    // an unsigned short, so the types suffice for up to 8 and up to 16 sections.
    const char* type = relay.sections() <= 8 ? "unsigned char" : "unsigned short";
    // The mask is the code in binary, because section i + 1 is worth s × 2^i dB. With s = 0.5,
    // code 19 is 00010011: sections 1, 2 and 5 give 0.5 + 1 + 8 = 9.5 dB, which is 19 × 0.5. The
    // step is written with a point, whatever mark the report uses.
    std::string text =
        "/* The relay masks of a stepped attenuator, indexed by code (stepatt).\n"
        " * N = " +
        std::to_string(relay.sections()) +
        " sections, s = " + GeneralText(relay.switched.stepDb, ".") +
        " dB: code c is c x s dB below code 0.\n"
        " * Bit i of a mask switches section i + 1 (s x 2^i dB, the finest at the input) in;\n"
        " * a clear bit bypasses it.\n"
        " * Switching rule: on a change of code, energise the relays whose sections go in\n"
        " * before releasing those that go out, so that many relays changing at once (as from\n"
        " * code 127 to 128) give a brief dip in level rather than a burst at full level.\n"
        " */\n"
        "#ifndef STEPATT_RELAY_MASKS_H\n#define STEPATT_RELAY_MASKS_H\n\n"
        "#define STEPATT_RELAY_SECTIONS " +
        std::to_string(relay.sections()) + "\n#define STEPATT_RELAY_CODES " +
        std::to_string(codes) + "\n\nstatic const " + type + " stepatt_relay_masks[" +
        std::to_string(codes) + "] = {";
    // The masks must be written in rising order of code without a gap, since the firmware finds
    // one by its index.
    for (std::size_t code = 0; code < codes; ++code) {
        // A new line starts at every eighth mask, so 256 codes take 32 lines. The last mask gets
        // no comma.
        text += (code % 8 == 0 ? "\n    " : " ") + hexMask(code, relay.sections()) +
                (code + 1 < codes ? "," : "");
    }
    return text + "\n};\n\n#endif\n";
}

// Holds the same codes and masks as the C header, with the binary form added, for tools that read
// a table instead of C.
std::string firmwareCsv(const Relay& relay) {
    std::string text = "code,mask,mask_hex\n";
    for (std::size_t code = 0; code < relay.network.positionCount(); ++code) {
        text += std::to_string(code) + ',' + binaryMask(code, relay.sections()) + ',' +
                hexMask(code, relay.sections()) + '\n';
    }
    return text;
}

// Keeps no state: each method that needs the sections or the steps works them out again from the
// design it is given. That is what lets relayTexts() hand the same object to every caller.
class RelayTexts final : public KindTexts {
public:
    std::string report(const ExportInputs& inputs, const WorkedDesign& design) const override {
        const CodeSteps steps = codeSteps(design.analysis.positions);
        const Relay relay = relayOf(design);
        // The summary is made from the same positions and steps as the table of codes, so the
        // codes it lists as not monotonic are those marked there.
        return reportSections(relay, inputs.decimalMark) +
               reportCodes(design, relay, steps, inputs.decimalMark) +
               reportSummary(design, relaySummary(design.analysis.positions, steps),
                             inputs.decimalMark);
    }
    std::string csv(const ExportInputs& inputs, const WorkedDesign& design) const override {
        const CodeSteps steps = codeSteps(design.analysis.positions);
        // The columns refer to `steps`, which stays alive until csvTable() returns. The temporary
        // Relay gives only its number of sections, so nothing refers to it afterwards.
        return csvTable(codeColumns(inputs, design, steps, relayOf(design).sections()),
                        design.analysis.positions.size());
    }
    std::string json(const ExportInputs& inputs, const WorkedDesign& design,
                     const std::optional<std::string>& error) const override {
        const Relay relay = relayOf(design);
        const CodeSteps steps = codeSteps(design.analysis.positions);
        Json document{
            {"kind", inputs.kind},
            {"series", inputs.series},
            {"impedance_ohm", jsonNumber(inputs.given(network::kImpedanceParameter))},
            {"load_ohm", jsonNumber(inputs.loadOhm)},
            {"source_ohm", jsonNumber(inputs.parameters.decimal(network::kSourceParameter))},
            {"capacitance_pf", jsonNumber(inputs.capacitancePf)},
            {"sections", relay.sections()},
            {"step_db", jsonNumber(relay.switched.stepDb)},
            {"contact_ohm", jsonNumber(relay.switched.contactOhm)},
            {"rounding", inputs.parameters.choice(network::kRoundingParameter)}};
        // The member is there only when a spread was given, unlike the contact resistance, which
        // is always written.
        if (const auto spread = inputs.given(network::kRelayContactSpreadParameter)) {
            document["contact_spread_ohm"] = jsonNumber(*spread);
        }
        if (inputs.tolerance) {
            addToleranceInputsJson(document, *inputs.tolerance);
        }
        document["section_table"] = jsonSections(relay);
        document["termination"] = jsonPart(relay.part(relay.switched.terminationPart));
        // `steps` must be a named local here as well, since the columns read it while jsonTable()
        // runs.
        document["codes"] = jsonTable(codeColumns(inputs, design, steps, relay.sections()),
                                      design.analysis.positions.size());
        document["summary"] =
            jsonSummary(design, relay, relaySummary(design.analysis.positions, steps));
        if (!design.unbuyable.empty()) {
            // Numbers inside this text use a point whatever decimal mark the inputs ask for; the
            // report passes its own mark instead.
            document["unbuyable_advice"] = unbuyableText(design.unbuyable, ".");
        }
        // An error is added to the document and does not replace it, so the design's figures are
        // still written beside it.
        if (error) {
            document["error"] = *error;
        }
        return jsonText(document);
    }
    std::vector<std::string> inputPhrases(const network::ParameterValues& values,
                                          std::string_view mark) const override {
        // With 8 sections and a step of 0.5 the phrase reads "8 sections of 0.5 dB", the decimal
        // mark being the caller's.
        std::vector<std::string> phrases{
            std::to_string(values.wholeNumber(network::kRelaySectionsParameter)) + " sections of " +
            decimalText(values.decimal(network::kRelayStepParameter), mark) + " dB"};
        // Contacts of exactly 0 Ω are left unmentioned, so the list then holds the one phrase
        // about the sections.
        if (const long double contact = values.decimal(network::kRelayContactParameter);
            contact != 0) {
            phrases.push_back("contacts " + decimalText(contact, mark) + " Ω");
        }
        return phrases;
    }
    std::optional<std::string> firmware(const WorkedDesign& design, Firmware form) const override {
        const Relay relay = relayOf(design);
        // Any form other than the C header gives the CSV, so the result always holds a text; a
        // network without switched sections makes relayOf() throw instead.
        return form == Firmware::CHeader ? firmwareHeader(relay) : firmwareCsv(relay);
    }
};

} // namespace

const KindTexts& relayTexts() {
    // Made on the first call and kept until the program ends, so the reference stays valid for
    // callers that hold on to it. The language makes this first construction happen once even when
    // several threads call together.
    static const RelayTexts texts;
    return texts;
}

} // namespace stepatt::design
