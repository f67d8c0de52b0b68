// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/kind_texts.h"

namespace stepatt::design {

// The relay attenuator's texts: the table of sections and the termination, the table of codes,
// the summary, and the firmware's table of masks.
const KindTexts& relayTexts();

} // namespace stepatt::design
