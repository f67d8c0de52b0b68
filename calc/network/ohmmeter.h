// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/network.h"

#include <optional>
#include <span>
#include <string_view>

namespace stepatt::network {

// What an ohmmeter reads between the input, the output and ground of a position's circuit with
// nothing else connected: each part at its value in `partOhm` (as parts()), each contact or
// wire at its `ohm` plus `spreadShare` times its `spreadOhm`. Nothing where no path joins the
// two (an open circuit, or a node the circuit does not have). Resistances in series add
// exactly; every other node is taken out by the star-mesh transform, the fewest-connected
// first, down to the triangle between the three.
struct TerminalReadings {
    std::optional<long double> inGround;
    std::optional<long double> outGround;
    std::optional<long double> inOut;
};
TerminalReadings ohmmeterReadings(std::span<const CircuitElement> circuit,
                                  std::span<const long double> partOhm, long double spreadShare);

} // namespace stepatt::network
