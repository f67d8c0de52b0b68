// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/network.h"

#include <optional>
#include <string>
#include <vector>

namespace stepatt::design {

// The band of a check sheet made for a design without a tolerance.
inline constexpr long double kCheckTolerancePercentWithoutOne = 1;

// What an ohmmeter must read once the attenuator is soldered, before it is wired in.
struct CheckReading {
    // The position the attenuator is set to (its index), and its number as the kind counts
    // them; none for a part's own reading, which no setting changes.
    std::optional<std::size_t> position;
    std::optional<long long> positionNumber;
    std::string setting; // "position 3", "K2 powered (code 2)", "any position"
    // "in-gnd", "out-gnd", "in-out", or a part's lugs: "R3: lug 3-lug 2", "R1: lug 1-gnd".
    std::string between;
    // With the standard values; and the lowest and highest reading with every part anywhere in
    // its tolerance and every relay contact anywhere in its spread. None: an open circuit.
    std::optional<long double> expectedOhm;
    std::optional<long double> lowOhm;
    std::optional<long double> highOhm;

    friend bool operator==(const CheckReading&, const CheckReading&) = default;
};

struct CheckSheet {
    long double tolerancePercent = kCheckTolerancePercentWithoutOne; // the band's
    bool toleranceGiven = false;
    std::vector<CheckReading> readings;

    friend bool operator==(const CheckSheet&, const CheckSheet&) = default;
};

// The readings of a complete network with nothing connected: at each of its checked positions
// between the input and ground, the output and ground, and the input and the output; then
// each part whose own reading between two lugs is exact. The band is the worst case of
// `tolerancePercent` (kCheckTolerancePercentWithoutOne without one): a resistance between two
// nodes only rises with each resistor in it, so its ends are every part at its low end and
// every part at its high one.
CheckSheet checkSheet(const network::Network& network, std::optional<long double> tolerancePercent);

// As CSV: position,between,expected_ohm,low_ohm,high_ohm, "\n" ended; the position empty for a
// part's own reading, an open circuit's three ohms "open"; numbers as the writers write
// them (csvNumber: the shortest text of the nearest double).
std::string checkSheetCsv(const CheckSheet& sheet);

// As JSON: {"tolerance_percent", "tolerance_given", "readings": [{"position", "setting",
// "between", "expected_ohm", "low_ohm", "high_ohm"}]}, null for an open circuit's ohms and for
// a part's position.
std::string checkSheetJson(const CheckSheet& sheet);

} // namespace stepatt::design
