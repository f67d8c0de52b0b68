// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/design/kind_texts.h"
#include "calc/design/worked_design.h"

namespace stepatt::design {

// The series chain's texts: the window's report, and the CSV and JSON of its rows.
const KindTexts& seriesChainTexts();

// The series chain's run as its writer takes it.
ChainExport chainExport(const ExportInputs& inputs, const WorkedDesign& design);

} // namespace stepatt::design
