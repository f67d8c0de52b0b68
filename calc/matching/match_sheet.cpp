// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/match_sheet.h"

#include "calc/design/csv_text.h"
#include "calc/design/export_numbers.h"
#include "calc/design/quoted_text.h"
#include "calc/design/value_text.h"
#include "calc/text/number_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace stepatt::matching {
namespace {

using Json = ExportJson;

// A finished matching is written out as CSV, as plain text or as JSON. sheetRows() merges parts
// and positions of all channels into one sorted list that all three forms walk, and each row
// refers either to a part with its measured value or to a position with its figures. The matching
// holds indices into `measured` and into the network's parts, so callers must pass the same list
// and network it was made from. Only the text form takes `mark` for its numbers; the other two go
// through csvNumber() and jsonNumber().
constexpr int kMeasuredDigits = 6;
constexpr int kFigureDecimals = 4;

// Position 0 marks a part that belongs to no single position. It becomes an empty number, which
// the text shows as "all", the CSV as an empty field and the JSON as an empty value.
std::optional<long long> partNumber(const network::Part& part) {
    return part.position == 0 ? std::nullopt : std::optional<long long>(part.position);
}

std::string_view roleOf(const network::Part& part) {
    return part.arm == network::Arm::Series ? "series" : "shunt";
}

// A figure without meaning (NaN) is left empty.
std::string csvFigure(long double value) {
    return std::isnan(value) ? std::string() : csvNumber(value);
}

// The columns a text takes on a terminal: its characters, not its bytes.
std::size_t columnsOf(std::string_view text) {
    std::size_t columns = 0;
    for (const char c : text) {
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and count
        // nothing, so the two bytes of "Ω" take one column. Each code point counts as one column,
        // wide or combining ones too.
        columns += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    }
    return columns;
}

// Blanks go in front, which aligns to the right, or behind when `left` is set. A text that is
// already too wide is returned whole and pushes the rest of its line along.
std::string padded(std::string text, std::size_t width, bool left = false) {
    const std::size_t columns = columnsOf(text);
    if (columns < width) {
        text.insert(left ? text.size() : 0, width - columns, ' ');
    }
    return text;
}

std::string ohmText(long double ohms, const std::string& mark) {
    return design::resistanceText(ohms, kMeasuredDigits, mark);
}

// NaN and the infinities are caught before the number formatting. A gain of zero has the level
// "-inf", while "-" stands for a figure without meaning.
std::string dbText(long double db, const std::string& mark) {
    if (std::isnan(db)) {
        return "-";
    }
    if (std::isinf(db)) {
        return db < 0 ? "-inf" : "inf";
    }
    return FixedText(db, kFigureDecimals, mark);
}

std::string partWhere(const MeasuredPart& part) {
    std::string text = "line " + std::to_string(part.line);
    if (!part.label.empty()) {
        text += ", " + design::escapedText(part.label);
    }
    return text;
}

// A measured part's columns of the CSV, from nominal_ohm to measured_ohm, and the empty
// figures after them.
std::string partColumns(const MeasuredPart& part) {
    // The three closing commas leave level, mismatch and deviation empty, so that a part's row has
    // as many fields as a position's row. Changing the columns means changing this, sheetCsv() and
    // kSheetCsvColumns together.
    return csvNumber(part.nominalOhm) + ',' + csvText(part.label) + ',' +
           std::to_string(part.line) + ',' + csvNumber(part.measuredOhm) + ",,,";
}

std::string numberText(const std::optional<long long>& number) {
    return number ? std::to_string(*number) : "all";
}

std::string partsTable(const network::Network& network, std::span<const MeasuredPart> measured,
                       const Matching& matching, const std::string& mark) {
    std::string text = "Position  Channel  Part    Nominal      Measured   Line  Label\n";
    for (const SheetRow& row : sheetRows(network, matching)) {
        // The position rows of the shared list have their own table in levelsTable(). Rows with a
        // part have `measured` set too, so it can be dereferenced below.
        if (!row.part) {
            continue;
        }
        const MeasuredPart& part = measured[*row.measured];
        std::string line =
            padded(numberText(row.number), 8) + padded(std::to_string(row.channel + 1), 9) + "  " +
            padded(network.parts()[*row.part].name, 6, true) +
            padded(ohmText(part.nominalOhm, mark), 11) +
            padded(ohmText(part.measuredOhm, mark), 14) + padded(std::to_string(part.line), 7);
        if (!part.label.empty()) {
            line += "  " + design::escapedText(part.label);
        }
        text += line + '\n';
    }
    return text;
}

std::string levelsTable(const network::Network& network, const Matching& matching,
                        const std::string& mark) {
    const int channels = matching.assignment.channels;
    std::string text = padded(std::string(network.positionName()), 8, true) + "  Mismatch";
    // For two channels the headings run Level 1, Level 2, Deviation 1, Deviation 2. The loop over
    // `figures` below has to keep this order and the width of 13.
    for (const char* figure : {"Level", "Deviation"}) {
        for (int c = 1; c <= channels; ++c) {
            text += padded(std::string(figure) + " " + std::to_string(c), 13);
        }
    }
    // The name was padded on its right, so the first character is its first letter. The cast is
    // needed because toupper() is undefined for negative values, which a plain char can have.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    text += '\n';
    for (std::size_t p = 0; p < matching.positions.size(); ++p) {
        const PositionMatch& position = matching.positions[p];
        text += padded(std::to_string(network.positionNumber(p)), 8) +
                padded(dbText(position.mismatchDb, mark), 10);
        for (const std::vector<long double>* figures : {&position.levelDb, &position.deviationDb}) {
            for (const long double db : *figures) {
                text += padded(dbText(db, mark), 13);
            }
        }
        text += '\n';
    }
    return text;
}

// One line for each run of equal nominal values: spares of 100, 100 and 220 ohms give two lines,
// the first with two measured values. Spares of one value have to stand next to each other in the
// matching, or its heading appears again.
std::string sparesText(const network::Network& network, std::span<const MeasuredPart> measured,
                       const Matching& matching, const std::string& mark) {
    if (matching.spares.empty()) {
        return "Spares: none\n";
    }
    std::string text = "Spares:\n";
    std::optional<long double> nominal;
    for (const std::size_t index : matching.spares) {
        const MeasuredPart& part = measured[index];
        if (!nominal || part.nominalOhm != *nominal) {
            // `nominal` is empty before the first spare, which therefore gets no line break in
            // front; the last line is closed at the return.
            if (nominal) {
                text += '\n';
            }
            text += "  ";
            text += ohmText(part.nominalOhm, mark);
            text += designUses(network, part.nominalOhm) ? ":" : " (not in the design):";
            nominal = part.nominalOhm;
        } else {
            text += ",";
        }
        text += ' ';
        text += ohmText(part.measuredOhm, mark) + " (" + partWhere(part) + ")";
    }
    return text + '\n';
}

// Returns an empty text when nothing was set aside, so the section and its heading vanish from the
// sheet.
std::string setAsideText(std::span<const MeasuredPart> measured, const Matching& matching,
                         const SheetSummary& summary, const std::string& mark) {
    if (matching.outOfTolerance.empty()) {
        return {};
    }
    std::string text = "Set aside, further than " +
                       GeneralText(summary.tolerancePercent.value_or(0), mark) +
                       " % from their nominal value (a wrong part or a misreading?):\n";
    for (const std::size_t index : matching.outOfTolerance) {
        const MeasuredPart& part = measured[index];
        // The signed distance from the nominal value: 105 measured for 100 gives (1.05 - 1) * 100
        // = 5, shown as "+5.00 %". The plus is added by hand, as a negative number brings its own
        // sign.
        const long double percent = (part.measuredOhm / part.nominalOhm - 1) * 100;
        text += "  " + partWhere(part) + ": " + ohmText(part.nominalOhm, mark) + " measured " +
                ohmText(part.measuredOhm, mark) + " (" + (percent >= 0 ? "+" : "") +
                FixedText(percent, 2, mark) + " %)\n";
    }
    return text;
}

// The gain line appears only when the figure for random parts is known. The closing "Matched" line
// is written in either case, with "not known" in its place, and rounds to three decimals where the
// first line has four.
std::string summaryText(const Matching& matching, const SheetSummary& summary,
                        const std::string& mark) {
    const long double matched = matching.score.worstMismatchDb;
    std::string text =
        "Worst mismatch: " + dbText(matched, mark) +
        " dB (sorted pairing: " + dbText(matching.sortedScore.worstMismatchDb, mark) +
        " dB); worst deviation from the targets: " + dbText(matching.score.worstDeviationDb, mark) +
        " dB\n";
    if (matching.workLimitReached) {
        text += "The search stopped at its limit of work, before no swap improved the "
                "assignment.\n";
    }
    std::string random = "not known";
    if (summary.randomMatchDb) {
        const MatchGain gain = matchGain(matched, *summary.randomMatchDb);
        text += "Gain from matching: " + dbText(gain.db, mark) + " dB";
        if (gain.ratio) {
            text +=
                ", " + FixedText(*gain.ratio, 1, mark) + " times smaller than with random parts";
        }
        text += "\n";
        random = FixedText(*summary.randomMatchDb, 3, mark) + " dB at 95 %";
    }
    return text + "Matched: worst " + FixedText(matched, 3, mark) +
           " dB between channels (random parts: " + random + ")\n";
}

// Shared by the rows and by the lists of left-over parts, so a measured part has the same keys
// wherever it appears in the document.
void addPart(Json& json, const MeasuredPart& part) {
    json["nominal_ohm"] = jsonNumber(part.nominalOhm);
    json["measured_ohm"] = jsonNumber(part.measuredOhm);
    json["label"] = part.label;
    json["line"] = part.line;
}

// A part's row gets the part keys and a position's row the three figures; keys that don't apply
// are left out, where the CSV keeps empty fields. Channels count from 0 inside and from 1 in the
// output.
Json jsonRow(const network::Network& network, std::span<const MeasuredPart> measured,
             const Matching& matching, const SheetRow& row) {
    Json json;
    json["position"] = row.number ? Json(*row.number) : Json();
    json["channel"] = row.channel + 1;
    if (row.part) {
        json["part"] = network.parts()[*row.part].name;
        json["role"] = roleOf(network.parts()[*row.part]);
        addPart(json, measured[*row.measured]);
    }
    if (row.position) {
        const PositionMatch& position = matching.positions[*row.position];
        const auto channel = static_cast<std::size_t>(row.channel);
        json["level_db"] = jsonNumber(position.levelDb[channel]);
        json["mismatch_db"] = jsonNumber(position.mismatchDb);
        json["deviation_db"] = jsonNumber(position.deviationDb[channel]);
    }
    return json;
}

Json jsonSummary(const Matching& matching, const SheetSummary& summary) {
    Json json;
    json["worst_mismatch_db"] = jsonNumber(matching.score.worstMismatchDb);
    json["worst_deviation_db"] = jsonNumber(matching.score.worstDeviationDb);
    json["sorted_worst_mismatch_db"] = jsonNumber(matching.sortedScore.worstMismatchDb);
    json["sorted_worst_deviation_db"] = jsonNumber(matching.sortedScore.worstDeviationDb);
    json["random_match_db"] = jsonNumber(summary.randomMatchDb);
    // Stays empty without a figure for random parts. Both gain keys are still written then, with
    // empty values, so a reader finds the same keys in every summary.
    std::optional<MatchGain> gain;
    if (summary.randomMatchDb) {
        gain = matchGain(matching.score.worstMismatchDb, *summary.randomMatchDb);
    }
    json["gain_db"] = gain ? jsonNumber(gain->db) : Json();
    json["gain_ratio"] = gain ? jsonNumber(gain->ratio) : Json();
    json["work_limit_reached"] = matching.workLimitReached;
    return json;
}

} // namespace

// Each channel adds one row for each part and one for each position: 2 channels, 5 parts and 6
// positions make 2 * (5 + 6) = 22 rows.
std::vector<SheetRow> sheetRows(const network::Network& network, const Matching& matching) {
    const Assignment& assignment = matching.assignment;
    std::vector<SheetRow> rows;
    for (int c = 0; c < assignment.channels; ++c) {
        for (std::size_t part = 0; part < assignment.partCount; ++part) {
            rows.push_back(
                {partNumber(network.parts()[part]), c, part, assignment.at(c, part), std::nullopt});
        }
        for (std::size_t p = 0; p < matching.positions.size(); ++p) {
            rows.push_back({network.positionNumber(p), c, std::nullopt, std::nullopt, p});
        }
    }
    // By number (none first), parts before positions, then by channel: the order they came in.
    std::ranges::stable_sort(rows, [](const SheetRow& a, const SheetRow& b) {
        // An empty std::optional compares less than any number, which puts the parts of no single
        // position at the top.
        if (a.number != b.number) {
            return a.number < b.number;
        }
        if (a.part.has_value() != b.part.has_value()) {
            return a.part.has_value();
        }
        // Parts with the same number and channel compare equal here, and only the stable sort
        // keeps them in the network's order.
        return a.channel < b.channel;
    });
    return rows;
}

// These rows have neither number nor part nor position. The channel of 0 merely fills the field,
// and sheetCsv() leaves that column empty for them.
std::vector<SheetRow> leftOverRows(const Matching& matching) {
    std::vector<SheetRow> rows;
    for (const std::size_t index : matching.spares) {
        rows.push_back({std::nullopt, 0, std::nullopt, index, std::nullopt, false});
    }
    for (const std::size_t index : matching.outOfTolerance) {
        rows.push_back({std::nullopt, 0, std::nullopt, index, std::nullopt, true});
    }
    return rows;
}

// A worst mismatch of 0.05 dB against 0.2 dB for random parts gives a gain of 0.15 dB and a ratio
// of 4. At zero there is no ratio to give, and NaN fails the test as well. The gain is negative if
// the matching is worse than random parts.
MatchGain matchGain(long double matchedDb, long double randomDb) {
    MatchGain gain{randomDb - matchedDb, std::nullopt};
    if (matchedDb > 0) {
        gain.ratio = randomDb / matchedDb;
    }
    return gain;
}

std::string sheetCsv(const network::Network& network, std::span<const MeasuredPart> measured,
                     const Matching& matching) {
    std::string text(kSheetCsvColumns);
    text += '\n';
    for (const SheetRow& row : sheetRows(network, matching)) {
        text += row.number ? std::to_string(*row.number) : "";
        text += ',' + std::to_string(row.channel + 1) + ',';
        if (row.part) {
            text += std::string(roleOf(network.parts()[*row.part])) + ',' +
                    partColumns(measured[*row.measured]);
        } else {
            const PositionMatch& position = matching.positions[*row.position];
            const auto channel = static_cast<std::size_t>(row.channel);
            // Five commas pass over role, nominal value, label, line and measured value, which
            // brings the level into its column, the eighth.
            text += ",,,,," + csvFigure(position.levelDb[channel]) + ',' +
                    csvFigure(position.mismatchDb) + ',' + csvFigure(position.deviationDb[channel]);
        }
        text += '\n';
    }
    for (const SheetRow& row : leftOverRows(matching)) {
        // Number and channel stay empty, and the role column tells spares from parts that were set
        // aside.
        text += std::string(",,") + (row.setAside ? "set aside" : "spare") + ',' +
                partColumns(measured[*row.measured]) + '\n';
    }
    return text;
}

std::string sheetText(const network::Network& network, std::span<const MeasuredPart> measured,
                      const Matching& matching, const SheetSummary& summary,
                      const std::string& mark) {
    // Each section ends its own last line, so the extra line breaks here only put a blank line
    // after each of the two tables.
    return "Measured parts for " + std::to_string(matching.assignment.channels) + " channels:\n" +
           partsTable(network, measured, matching, mark) + '\n' +
           levelsTable(network, matching, mark) + '\n' +
           sparesText(network, measured, matching, mark) +
           setAsideText(measured, matching, summary, mark) + summaryText(matching, summary, mark);
}

std::string sheetJson(const network::Network& network, std::span<const MeasuredPart> measured,
                      const Matching& matching, const SheetSummary& summary) {
    Json document;
    document["channels"] = matching.assignment.channels;
    document["tolerance_percent"] = jsonNumber(summary.tolerancePercent);
    // Set to an array first, so that an empty list is written as [] and not as null. The other
    // lists below do the same.
    document["rows"] = Json::array();
    for (const SheetRow& row : sheetRows(network, matching)) {
        document["rows"].push_back(jsonRow(network, measured, matching, row));
    }
    document["positions"] = Json::array();
    for (std::size_t p = 0; p < matching.positions.size(); ++p) {
        const PositionMatch& position = matching.positions[p];
        Json json;
        // The key is the network's own name for a position, so it can differ between networks. The
        // arrays beneath hold one figure per channel in channel order, while the mismatch is a
        // single figure across channels.
        json[std::string(network.positionName())] = network.positionNumber(p);
        json["level_db"] = Json::array();
        json["deviation_db"] = Json::array();
        for (std::size_t c = 0; c < position.levelDb.size(); ++c) {
            json["level_db"].push_back(jsonNumber(position.levelDb[c]));
            json["deviation_db"].push_back(jsonNumber(position.deviationDb[c]));
        }
        json["mismatch_db"] = jsonNumber(position.mismatchDb);
        document["positions"].push_back(json);
    }
    // Both lists get the same form from one loop. The pairs hold pointers, so the index vectors
    // are not copied.
    for (const auto& [key, indices] : {std::pair{"spares", &matching.spares},
                                       std::pair{"out_of_tolerance", &matching.outOfTolerance}}) {
        document[key] = Json::array();
        for (const std::size_t index : *indices) {
            Json part;
            addPart(part, measured[index]);
            // Left-over parts can have a nominal value that the network doesn't use, and this
            // tells them from true spares of the design.
            part["in_design"] = designUses(network, measured[index].nominalOhm);
            document[key].push_back(part);
        }
    }
    document["summary"] = jsonSummary(matching, summary);
    return jsonText(document);
}

} // namespace stepatt::matching
