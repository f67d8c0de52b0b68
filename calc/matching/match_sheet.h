// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/matching.h"
#include "calc/matching/measured_list.h"
#include "calc/network/network.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::matching {

// The assignment sheet a builder takes to the bench: the columns of its CSV.
inline constexpr std::string_view kSheetCsvColumns = "position,channel,role,nominal_ohm,label,"
                                                     "line,measured_ohm,level_db,mismatch_db,"
                                                     "deviation_db";

// One line of the sheet: a part of a channel with the measured part assigned to it, or a
// position of a channel with its level there. Both are numbered as the design numbers them: a
// part by the position its parts list gives it (none for a part of every position, the shunt's
// series resistor; a section for the relay), a position by its number. A part of the list left
// over (a spare, or one set aside) has a line of its own, of no number and channel.
struct SheetRow {
    std::optional<long long> number;
    int channel = 0;                     // counted from 0
    std::optional<std::size_t> part;     // a part's line: the part of the network
    std::optional<std::size_t> measured; // and the part of the list assigned to it, or left over
    std::optional<std::size_t> position; // a position's line: the position, counted from 0
    bool setAside = false;               // of a part left over: set aside, not a spare

    bool leftOver() const { return !part && !position; }
};

// The lines of the sheet by number, the parts of every position first; of one number the
// parts' lines before the positions', each by channel and then by part.
std::vector<SheetRow> sheetRows(const network::Network& network, const Matching& matching);

// The lines of the parts left over, after the sheet's: the spares, then those set aside.
std::vector<SheetRow> leftOverRows(const Matching& matching);

// What the sheet sets the matching beside.
struct SheetSummary {
    // The Monte Carlo's worst channel match (95 %) of random parts of the design's tolerance.
    // It is that of a pair of channels: with four, the gain it shows is the least there is.
    std::optional<long double> randomMatchDb;
    std::optional<long double> tolerancePercent;
};

// The gain from matching: how much smaller the worst mismatch is than that of random parts,
// in dB and as a ratio (none when the matched figure is 0).
struct MatchGain {
    long double db = 0;
    std::optional<long double> ratio;
};
MatchGain matchGain(long double matchedDb, long double randomDb);

// The sheet as CSV: kSheetCsvColumns, then a line per row, a part's with its columns up to
// measured_ohm (its line the line of the list it came from), a position's with the last three,
// then the parts left over with the role "spare" or "set aside"; numbers in C notation, a
// figure without meaning (the mismatch at a mute) empty, a label as csvText writes it.
std::string sheetCsv(const network::Network& network, std::span<const MeasuredPart> measured,
                     const Matching& matching);

// The sheet as the report tool's text: the parts (their labels escaped as on a terminal), every
// position's levels, the spares, the parts set aside, the summary, and last "Matched: worst
// x.xxx dB between channels (random parts: y.yyy dB at 95 %)".
std::string sheetText(const network::Network& network, std::span<const MeasuredPart> measured,
                      const Matching& matching, const SheetSummary& summary,
                      const std::string& mark);

// All of it as one JSON document: the rows, every position's levels, the spares, the parts set
// aside and the summary with the gain.
std::string sheetJson(const network::Network& network, std::span<const MeasuredPart> measured,
                      const Matching& matching, const SheetSummary& summary);

} // namespace stepatt::matching
