// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/design/design_pipeline.h"

#include <string>
#include <string_view>
#include <vector>

namespace stepatt::design {

// What a balanced design's outputs add to its kind's own. The kind's texts write the table
// from the kind's network the balanced one is built of (one leg, or the H form's differential
// circuit) and the balanced figures of every position: the level and impedances differential,
// the arms per leg (an H form's series arm both halves).

// The design as its kind's texts read it.
WorkedDesign kindView(const WorkedDesign& design);

// Every position's balanced figures with the standard values.
std::vector<network::BalancedLevel> balancedFigures(const WorkedDesign& design);

// The kind's CSV with cm_gain_db and, with a tolerance, cmrr_p95_db ("inf" where no build turns
// common mode into signal) after each row's columns.
std::string withBalancedColumns(const std::string& kindCsv, const WorkedDesign& design);
// The kind's JSON with "balanced" (the form and Zcm per leg, null for infinite) after the
// inputs, and cm_gain_db and, with a tolerance, cmrr_p95_db (null for infinite) in every
// position's object.
std::string withBalancedFields(const std::string& kindJson, const WorkedDesign& design);
// The lines a balanced report ends with: the form, Zcm, the common-mode gain and, with the
// Monte Carlo's figures, the CMRR at 95 % at the worst position.
std::string balancedReportLines(const WorkedDesign& design, std::string_view mark);
// A SPICE netlist of the balanced attenuator set to `position`: each input behind half the
// source, the load as RLa and Zcm, and two operating points: the differential source (hot at
// +1/2 V, cold at -1/2 V) and the common-mode one (both at 1 V).
std::string balancedSpiceNetlist(const ExportInputs& inputs, const WorkedDesign& design,
                                 std::size_t position);

} // namespace stepatt::design
