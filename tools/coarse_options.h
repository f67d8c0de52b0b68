// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/kind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stepatt::report {

// A coarse stage in front of the stage the usual options describe (--coarse KIND and the
// --coarse-... options): the report tool's cascade.
struct CoarseOptions {
    const network::Kind* kind = nullptr; // none until --coarse
    std::optional<std::int32_t> steps;
    std::optional<std::string> dbText;
    std::optional<long double> impedanceOhm;
    std::optional<long double> totalKohm;
    std::optional<std::vector<long double>> taps;
    // The option that first asked for a coarse stage, for the messages.
    std::string firstOption;
};

} // namespace stepatt::report
