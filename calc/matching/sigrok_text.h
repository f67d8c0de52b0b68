// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stepatt::matching {

// A driver of sigrok's: its name, as --driver takes it, and what it drives.
struct SigrokDriver {
    std::string name;        // "uni-t-ut61e-ser"
    std::string description; // "UNI-T UT61E (UT-D02 cable)"

    friend bool operator==(const SigrokDriver&, const SigrokDriver&) = default;
};

// The drivers of `sigrok-cli --list-supported`: the lines "  NAME  DESCRIPTION" of its section
// "Supported hardware drivers:", in their order.
std::vector<SigrokDriver> sigrokDrivers(std::string_view listing);

// Whether `sigrok-cli --driver NAME --show` says the driver's functions include "Multimeter".
bool drivesMultimeter(std::string_view shown);

// The ports of `sigrok-cli --list-serial`: the first word of each line below its heading
// ("/dev/ttyUSB0").
std::vector<std::string> sigrokPorts(std::string_view listing);

} // namespace stepatt::matching
