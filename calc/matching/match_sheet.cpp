// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/match_sheet.h"

#include "calc/design/export_numbers.h"
#include "calc/design/value_text.h"
#include "calc/text/number_text.h"

#include <cmath>
#include <map>

namespace stepatt::matching {
namespace {

using Json = ExportJson;

constexpr int kMeasuredDigits = 6;
constexpr int kFigureDecimals = 4;

// The position each part belongs to, none for a part of every position.
std::vector<std::optional<std::size_t>> positionOfParts(const network::Network& network) {
    std::map<long long, std::size_t> byNumber;
    for (std::size_t p = 0; p < network.positionCount(); ++p) {
        byNumber.emplace(network.positionNumber(p), p);
    }
    std::vector<std::optional<std::size_t>> positions;
    for (const network::Part& part : network.parts()) {
        const auto found = byNumber.find(part.position);
        positions.push_back(found == byNumber.end() ? std::nullopt : std::optional(found->second));
    }
    return positions;
}

std::string_view roleOf(const network::Part& part) {
    return part.arm == network::Arm::Series ? "series" : "shunt";
}

// A figure without meaning (NaN) is left empty.
std::string csvFigure(long double value) {
    return std::isnan(value) ? std::string() : csvNumber(value);
}

std::string csvText(std::string_view text) {
    if (text.find_first_of(",\"") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + '"';
}

// The columns a text takes on a terminal: its characters, not its bytes.
std::size_t columnsOf(std::string_view text) {
    std::size_t columns = 0;
    for (const char c : text) {
        columns += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    }
    return columns;
}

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
        text += ", " + part.label;
    }
    return text;
}

std::string tableText(const network::Network& network, std::span<const MeasuredPart> measured,
                      const Matching& matching, const std::string& mark) {
    std::string text = "Position  Channel  Part    Nominal      Measured   Level dB   Mismatch  "
                       "Deviation  Label\n";
    for (const SheetRow& row : sheetRows(network, matching)) {
        std::string line =
            padded(row.position ? std::to_string(network.positionNumber(*row.position)) : "all", 8);
        line += padded(std::to_string(row.channel + 1), 9) + "  ";
        if (row.part) {
            const MeasuredPart& part = measured[*row.measured];
            line += padded(network.parts()[*row.part].name, 6, true) +
                    padded(ohmText(part.nominalOhm, mark), 11) +
                    padded(ohmText(part.measuredOhm, mark), 14);
        } else {
            line += padded("-", 6, true) + padded("-", 11) + padded("-", 14);
        }
        if (row.position) {
            const PositionMatch& position = matching.positions[*row.position];
            const auto channel = static_cast<std::size_t>(row.channel);
            line += padded(dbText(position.levelDb[channel], mark), 11) +
                    padded(dbText(position.mismatchDb, mark), 11) +
                    padded(dbText(position.deviationDb[channel], mark), 11);
        } else {
            line += padded("-", 11) + padded("-", 11) + padded("-", 11);
        }
        if (row.part && !measured[*row.measured].label.empty()) {
            line += "  " + measured[*row.measured].label;
        }
        text += line + '\n';
    }
    return text;
}

std::string sparesText(std::span<const MeasuredPart> measured, const Matching& matching,
                       const std::string& mark) {
    if (matching.spares.empty()) {
        return "Spares: none\n";
    }
    std::string text = "Spares:\n";
    std::optional<long double> nominal;
    for (const std::size_t index : matching.spares) {
        const MeasuredPart& part = measured[index];
        if (!nominal || part.nominalOhm != *nominal) {
            if (nominal) {
                text += '\n';
            }
            text += "  ";
            text += ohmText(part.nominalOhm, mark) + ":";
            nominal = part.nominalOhm;
        } else {
            text += ",";
        }
        text += ' ';
        text += ohmText(part.measuredOhm, mark) + " (" + partWhere(part) + ")";
    }
    return text + '\n';
}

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
        const long double percent = (part.measuredOhm / part.nominalOhm - 1) * 100;
        text += "  " + partWhere(part) + ": " + ohmText(part.nominalOhm, mark) + " measured " +
                ohmText(part.measuredOhm, mark) + " (" + (percent >= 0 ? "+" : "") +
                FixedText(percent, 2, mark) + " %)\n";
    }
    return text;
}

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

void addPart(Json& json, const MeasuredPart& part) {
    json["nominal_ohm"] = jsonNumber(part.nominalOhm);
    json["measured_ohm"] = jsonNumber(part.measuredOhm);
    json["label"] = part.label;
    json["line"] = part.line;
}

Json jsonRow(const network::Network& network, std::span<const MeasuredPart> measured,
             const Matching& matching, const SheetRow& row) {
    Json json;
    json["position"] = row.position ? Json(network.positionNumber(*row.position)) : Json();
    json["channel"] = row.channel + 1;
    json["part"] = row.part ? Json(network.parts()[*row.part].name) : Json();
    json["role"] = row.part ? Json(roleOf(network.parts()[*row.part])) : Json();
    if (row.measured) {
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

std::vector<SheetRow> sheetRows(const network::Network& network, const Matching& matching) {
    const std::vector<std::optional<std::size_t>> positionOf = positionOfParts(network);
    const Assignment& assignment = matching.assignment;
    std::vector<std::vector<std::size_t>> partsAt(network.positionCount());
    std::vector<std::size_t> everywhere;
    for (std::size_t part = 0; part < positionOf.size(); ++part) {
        (positionOf[part] ? partsAt[*positionOf[part]] : everywhere).push_back(part);
    }
    std::vector<SheetRow> rows;
    for (const std::size_t part : everywhere) {
        for (int c = 0; c < assignment.channels; ++c) {
            rows.push_back({std::nullopt, c, part, assignment.at(c, part)});
        }
    }
    for (std::size_t p = 0; p < partsAt.size(); ++p) {
        for (int c = 0; c < assignment.channels; ++c) {
            if (partsAt[p].empty()) {
                rows.push_back({p, c, std::nullopt, std::nullopt});
            }
            for (const std::size_t part : partsAt[p]) {
                rows.push_back({p, c, part, assignment.at(c, part)});
            }
        }
    }
    return rows;
}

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
        text += row.position ? std::to_string(network.positionNumber(*row.position)) : "";
        text += ',' + std::to_string(row.channel + 1) + ',';
        if (row.part) {
            const MeasuredPart& part = measured[*row.measured];
            text += std::string(roleOf(network.parts()[*row.part])) + ',' +
                    csvNumber(part.nominalOhm) + ',' + csvText(part.label) + ',' +
                    csvNumber(part.measuredOhm);
        } else {
            text += ",,,";
        }
        if (row.position) {
            const PositionMatch& position = matching.positions[*row.position];
            const auto channel = static_cast<std::size_t>(row.channel);
            text += ',' + csvFigure(position.levelDb[channel]) + ',' +
                    csvFigure(position.mismatchDb) + ',' + csvFigure(position.deviationDb[channel]);
        } else {
            text += ",,,";
        }
        text += '\n';
    }
    return text;
}

std::string sheetText(const network::Network& network, std::span<const MeasuredPart> measured,
                      const Matching& matching, const SheetSummary& summary,
                      const std::string& mark) {
    return "Measured parts for " + std::to_string(matching.assignment.channels) + " channels:\n" +
           tableText(network, measured, matching, mark) + sparesText(measured, matching, mark) +
           setAsideText(measured, matching, summary, mark) + summaryText(matching, summary, mark);
}

std::string sheetJson(const network::Network& network, std::span<const MeasuredPart> measured,
                      const Matching& matching, const SheetSummary& summary) {
    Json document;
    document["channels"] = matching.assignment.channels;
    document["tolerance_percent"] = jsonNumber(summary.tolerancePercent);
    document["rows"] = Json::array();
    for (const SheetRow& row : sheetRows(network, matching)) {
        document["rows"].push_back(jsonRow(network, measured, matching, row));
    }
    document["positions"] = Json::array();
    for (std::size_t p = 0; p < matching.positions.size(); ++p) {
        const PositionMatch& position = matching.positions[p];
        Json json;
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
    for (const auto& [key, indices] : {std::pair{"spares", &matching.spares},
                                       std::pair{"out_of_tolerance", &matching.outOfTolerance}}) {
        document[key] = Json::array();
        for (const std::size_t index : *indices) {
            Json part;
            addPart(part, measured[index]);
            document[key].push_back(part);
        }
    }
    document["summary"] = jsonSummary(matching, summary);
    return jsonText(document);
}

} // namespace stepatt::matching
