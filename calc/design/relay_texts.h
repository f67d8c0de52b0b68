// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/kind_texts.h"

#include <string_view>

namespace stepatt::design {

// The columns of the relay attenuator's table of codes.
inline constexpr std::string_view kRelayCsvColumns =
    "code,mask,target_db,actual_db,deviation_db,step_db,monotonic,input_ohm,output_ohm";

// The relay attenuator's texts: the table of sections and the termination, the table of codes,
// the summary, and the firmware's table of masks.
const KindTexts& relayTexts();

} // namespace stepatt::design
