// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace stepatt::network {

// What an attenuator sits between: the stage that drives its input and the one its output
// drives.
struct Surroundings {
    std::optional<long double> loadOhm; // the next stage's input resistance; none: nothing
    long double sourceOhm = 0;          // the driving stage's output impedance
};

} // namespace stepatt::network
