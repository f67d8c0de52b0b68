// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/tolerance_texts.h"

#include "calc/text/number_text.h"

#include <cmath>

namespace stepatt::design {

std::string toleranceCsvFields(const TapTolerance* tap) {
    if (tap == nullptr) {
        return ",,,,";
    }
    return ',' + csvNumber(tap->worstLowDb) + ',' + csvNumber(tap->worstHighDb) + ',' +
           csvNumber(tap->spreadP95Db) + ',' + csvNumber(tap->matchP95Db);
}

void addToleranceJson(ExportJson& row, const TapTolerance* tap) {
    row["worst_low_db"] = tap ? jsonNumber(tap->worstLowDb) : ExportJson();
    row["worst_high_db"] = tap ? jsonNumber(tap->worstHighDb) : ExportJson();
    row["spread_p95_db"] = tap ? jsonNumber(tap->spreadP95Db) : ExportJson();
    row["match_p95_db"] = tap ? jsonNumber(tap->matchP95Db) : ExportJson();
}

void addToleranceInputsJson(ExportJson& document, const ExportedTolerance& tolerance) {
    document["tolerance_percent"] = jsonNumber(tolerance.percent);
    document["trials"] = tolerance.trials;
    document["seed"] = tolerance.seed;
}

void addWorstCaseJson(ExportJson& summary, const network::NetworkSummary& figures) {
    summary["worst_below_db"] = jsonNumber(figures.worstBelowDb);
    summary["worst_above_db"] = jsonNumber(figures.worstAboveDb);
    summary["worst_match_db"] = jsonNumber(figures.worstMatchDb);
}

std::string worstCaseLines(const network::NetworkSummary& figures, const std::string& mark) {
    return "Worst case: -" + FixedText(std::fabs(figures.worstBelowDb.value_or(0)), 2, mark) +
           " .. +" + FixedText(figures.worstAboveDb.value_or(0), 2, mark) + " dB\n" +
           "Channel match: " + FixedText(figures.worstMatchDb.value_or(0), 2, mark) +
           " dB (95 %)\n";
}

} // namespace stepatt::design
