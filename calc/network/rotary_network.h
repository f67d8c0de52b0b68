// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/circuit_values.h"
#include "calc/network/network.h"
#include "calc/network/network_inputs.h"

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stepatt::network {

// What the kinds on a rotary switch share: positions numbered from 1 at the most attenuation
// up to the top at 0 dB, a mute below the deepest when asked for, and the checks of the inputs.
class RotaryNetwork : public Network {
public:
    std::size_t positionCount() const override { return m_lawDb.size(); }
    long double lawDb(std::size_t position) const override { return m_lawDb.at(position); }
    long double referenceDb(const Surroundings& surroundings) const override;

protected:
    // The law's positions with a mute (no output at all: an infinite attenuation) in front when
    // `inputs` ask for one. Throws InputError for a law, impedance, load or source it cannot take.
    explicit RotaryNetwork(const NetworkInputs& inputs);

    std::size_t top() const { return m_lawDb.size() - 1; }
    bool isMute(std::size_t position) const { return m_mute && position == 0; }
    // "Rs3": the part's prefix and the position's number.
    static std::string partName(std::string_view prefix, std::size_t position);
    // Appends a part rounded to the series; its index.
    int addPart(std::string name, Arm arm, std::size_t position, long double desiredOhm,
                long double standardOhm);

    std::vector<long double> m_lawDb;
    bool m_mute = false;
};

} // namespace stepatt::network
