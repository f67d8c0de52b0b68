// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/design/design.h"

namespace stepatt::design {

// The inputs of a design as the writers name them. Throws UnknownKind for a kind not in the
// list of kinds.
ExportInputs designInputsExport(const Design& design);

} // namespace stepatt::design
