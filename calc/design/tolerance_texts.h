// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/design/export_numbers.h"
#include "calc/network/network_analysis.h"
#include "calc/tolerance_analysis.h"

#include <string>

namespace stepatt::design {

// What a tolerance adds to the texts of every kind, written once.

// A row's fields of kToleranceCsvColumns, each with a leading comma; empty fields while `tap`
// is null (the Monte Carlo's figures not in yet).
std::string toleranceCsvFields(const TapTolerance* tap);
// The same as a JSON row's worst_low_db, worst_high_db, spread_p95_db and match_p95_db, null
// while `tap` is.
void addToleranceJson(ExportJson& row, const TapTolerance* tap);
// The inputs' tolerance_percent, trials and seed.
void addToleranceInputsJson(ExportJson& document, const ExportedTolerance& tolerance);
// A summary's worst_below_db, worst_above_db and worst_match_db.
void addWorstCaseJson(ExportJson& summary, const network::NetworkSummary& figures);
// The two lines of a report: how far the worst case reaches below and above the actual level
// over all positions, and the worst channel match.
std::string worstCaseLines(const network::NetworkSummary& figures, const std::string& mark);

} // namespace stepatt::design
