// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/tools/referee_netlist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stepatt::test {

// One design for the report tool, as the referee knows it: what it asks the tool for and what
// the circuit sits between.
struct DesignCase {
    std::string kind;
    std::string series;
    std::vector<std::string> law; // the arguments that give the positions: "23 2", "--taps ..."
    std::optional<double> impedanceOhm;
    Surroundings surroundings;
    bool mute = false;
    std::string rounding;  // empty: the kind's default
    double contactOhm = 0; // a closed relay contact
    bool twoPart = false;  // values of two parts where one errs too far

    // The tool's arguments for this design, without an output option.
    std::vector<std::string> arguments() const;
    // The arguments as one line, to name the design in a failure.
    std::string text() const;
};

// The impedance a design is sized by with the load it drives.
struct ImpedanceAndLoad {
    std::optional<double> impedanceOhm;
    std::optional<double> loadOhm;
};

// What the designs of one kind are drawn from: one entry of each list per design.
struct DesignChoices {
    std::vector<std::vector<std::string>> laws;
    std::vector<ImpedanceAndLoad> impedanceAndLoads;
    std::vector<double> sourceOhms{0, 0, 47, 600, 2200};
    std::vector<bool> mutes{false};
    std::vector<std::string> roundings{""};
    std::vector<double> contactOhms{0};
    std::vector<std::string> series{"E3", "E6", "E12", "E24", "E48", "E96", "E192"};
};

// `count` designs of `kind`: each list of `choices` is used as evenly as `count` allows, the
// combinations shuffled by a generator seeded with `seed` (the same designs on every machine).
std::vector<DesignCase> drawDesigns(const std::string& kind, const DesignChoices& choices,
                                    std::size_t count, std::uint32_t seed);

} // namespace stepatt::test
