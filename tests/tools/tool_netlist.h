// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace stepatt::test {

// What ngspice finds on a netlist the tool wrote with --spice, run as the tool wrote it with a
// test current source added at the output and the analyses the test asks for.
struct ToolNetlistFigures {
    double outputVolt = 0;  // with the source at 1 V
    double inputVolt = 0;   // at the node "in" then
    double inputAmpere = 0; // from the source into "in" then
    double probeVolt = 0;   // the source at 0 V, 1 A into the output: the output impedance in
                            // parallel with the netlist's load
    std::optional<double> noiseVolt;  // the output's noise from 0 to 20 kHz at 20 °C
    std::optional<double> rolledVolt; // the size of the output at the frequency asked for
};

// Runs the tool's `netlist` through ngspice; the noise when `noise`, the size of the output at
// `frequencyHz` when given. A netlist that is not as --spice writes them fails the test.
ToolNetlistFigures runToolNetlist(std::string netlist, bool noise,
                                  std::optional<double> frequencyHz);

} // namespace stepatt::test
