// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/kind_texts.h"

namespace stepatt::design {

// The texts of the kinds on a rotary switch but the series chain (the shunt, the ladder): the
// table of positions with the optional columns (noise_uv, rolloff_hz) and the tolerance's, the
// JSON with the inputs, the positions, the parts and the summary, and a report to read.
const KindTexts& rotaryTexts();

} // namespace stepatt::design
