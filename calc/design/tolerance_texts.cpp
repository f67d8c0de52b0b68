// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/tolerance_texts.h"

#include "calc/text/number_text.h"

#include <array>
#include <cmath>
#include <utility>

namespace stepatt::design {

// Each column pairs a key with a pointer to the member it prints, so one loop builds them all. The
// writers copy `tapOf` and call it when a cell is written, so whatever it refers to must live as
// long as the columns.
void addToleranceColumns(std::vector<ExportColumn>& columns,
                         std::function<const TapTolerance*(std::size_t row)> tapOf) {
    const std::array<std::pair<const char*, long double TapTolerance::*>, 4> figures{
        {{"worst_low_db", &TapTolerance::worstLowDb},
         {"worst_high_db", &TapTolerance::worstHighDb},
         {"spread_p95_db", &TapTolerance::spreadP95Db},
         {"match_p95_db", &TapTolerance::matchP95Db}}};
    for (const auto& entry : figures) {
        // A copy to capture: clang before 16 captures no structured binding.
        long double TapTolerance::*figure = entry.second;
        columns.push_back({entry.first,
                           [tapOf, figure](std::size_t row) {
                               const TapTolerance* tap = tapOf(row);
                               return tap ? csvNumber(tap->*figure) : std::string();
                           },
                           [tapOf, figure](std::size_t row) {
                               const TapTolerance* tap = tapOf(row);
                               return tap ? jsonNumber(tap->*figure) : ExportJson();
                           }});
    }
}

// The three keys are written even when a figure is missing, so a reader can count on them.
void addWorstCaseJson(ExportJson& summary, const network::NetworkSummary& figures) {
    summary["worst_below_db"] = jsonNumber(figures.worstBelowDb);
    summary["worst_above_db"] = jsonNumber(figures.worstAboveDb);
    summary["worst_match_db"] = jsonNumber(figures.worstMatchDb);
}

// The signs are part of the text, so the lower figure loses its own: -0.42 and 0.31 give "-0.42 ..
// +0.31 dB", where keeping it would give "--0.42". A missing figure prints as 0.00, so the callers
// decide whether the lines appear.
std::string worstCaseLines(const network::NetworkSummary& figures, const std::string& mark) {
    return "Worst case: -" + FixedText(std::fabs(figures.worstBelowDb.value_or(0)), 2, mark) +
           " .. +" + FixedText(figures.worstAboveDb.value_or(0), 2, mark) + " dB\n" +
           "Channel match: " + FixedText(figures.worstMatchDb.value_or(0), 2, mark) +
           " dB (95 %)\n";
}

} // namespace stepatt::design
