// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/export_columns.h"
#include "calc/design/export_numbers.h"
#include "calc/network/network_analysis.h"
#include "calc/tolerance_analysis.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace stepatt::design {

// What a tolerance adds to the texts of every kind, written once.

// The tolerance's four columns of a table of positions: worst_low_db, worst_high_db,
// spread_p95_db and match_p95_db of the row's figures `tapOf` gives, empty (null in JSON) while
// it gives none (the Monte Carlo's figures not in yet).
void addToleranceColumns(std::vector<ExportColumn>& columns,
                         std::function<const TapTolerance*(std::size_t row)> tapOf);
// A summary's worst_below_db, worst_above_db and worst_match_db.
void addWorstCaseJson(ExportJson& summary, const network::NetworkSummary& figures);
// The two lines of a report: how far the worst case reaches below and above the actual level
// over all positions, and the worst channel match.
std::string worstCaseLines(const network::NetworkSummary& figures, const std::string& mark);

} // namespace stepatt::design
