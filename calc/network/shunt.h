// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/kind.h"
#include "calc/network/rotary_network.h"

namespace stepatt::network {

// The shunt attenuator: one series resistor Rser (the impedance figure, rounded to the series
// first) from the input to the output, and at every position but the top a shunt resistor from
// the output to ground; the top is open. Position n's gain is the top's times 10^(-A/20): the
// shunt in parallel with the load that gives the gain g is X = g (Rsrc + Rser) / (1 - g), so
// Rsh = X RL / (RL - X) (without a load Rsh = X). A mute shunts the output with a wire. The
// switch must make the next contact before it breaks the last: an open switch is the top.
class ShuntNetwork final : public RotaryNetwork {
public:
    // Throws InputError for inputs it cannot design from.
    explicit ShuntNetwork(const NetworkInputs& inputs);

    Level evaluate(std::size_t position, std::span<const long double> partOhm,
                   const Surroundings& surroundings) const override;
    void gains(std::span<const double> partOhm, const Surroundings& surroundings,
               std::span<double> gains) const override;
    void outputOhms(std::span<const double> partOhm, const Surroundings& surroundings,
                    std::span<double> outputOhm) const override;
    void uses(std::size_t position, std::span<Use> uses) const override;
    std::optional<long double> armOhm(std::size_t position, Arm arm) const override;
    std::vector<CircuitElement> circuit(std::size_t position) const override;
    std::vector<std::string> notes() const override;

private:
    static constexpr int kSeriesPart = 0;
    std::vector<int> m_shunt; // per position: its part, kOpen at the top, kWire for a mute
};

// The shunt attenuator.
const Kind& shuntKind();

} // namespace stepatt::network
