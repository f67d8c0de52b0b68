// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stepatt::network {

// Where a resistor stands in the signal's path: along it (between the input and the output)
// or across it (from the path to ground).
enum class Arm { Series, Shunt };

// One resistor of an attenuator: its ideal value and the standard value to fit.
struct Part {
    std::string name; // "R3", "Rser", "Rs4", ...
    Arm arm = Arm::Series;
    int position = 0; // the position it belongs to, counted as the kind counts them
    long double desiredOhm = 0;
    long double standardOhm = 0;
    long double errorPercent = 0;

    friend bool operator==(const Part&, const Part&) = default;
};

} // namespace stepatt::network
