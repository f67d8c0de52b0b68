// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/kind.h"
#include "calc/network/rotary_network.h"

namespace stepatt::network {

// The ladder attenuator: an L-pad per position, a series arm Rs from the input to the output
// and a shunt arm Rp across the output, so that the input impedance stays Z at every position.
// With k = 10^(-A/20): Rs = Z (1 - k), Rp = k Z RL / (RL - k Z) (without a load Rp = k Z); the
// top has a wire for Rs and Rp = Z RL / (RL - Z). A load of Z or less cannot be driven so. A
// mute has Rs = Z and a wire for Rp. Each channel needs two poles of the switch.
//
// Rounding `Pair`: of the series' values just below and just above the ideal Rs and Rp, the
// pair with the least attenuation error whose input impedance stays within 2 % of Z, and the
// nearest values where no pair does.
class LadderNetwork final : public RotaryNetwork {
public:
    // Throws InputError for inputs it cannot design from.
    explicit LadderNetwork(const NetworkInputs& inputs);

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

    // How many positions the pair rounding rounded as pairs, and how many it left to the nearest
    // values (no pair kept the input impedance within 2 %).
    struct PairCount {
        int pairs = 0;
        int nearest = 0;
    };
    const std::optional<PairCount>& pairCount() const { return m_pairCount; }

private:
    struct Pad {
        int series = kWire;
        int shunt = kWire;
    };
    struct Ideal {
        long double series;
        long double shunt;
    };

    Ideal ideal(std::size_t position, long double impedance, std::optional<long double> load) const;
    void roundNearest(const NetworkInputs& inputs);
    void roundPairs(const NetworkInputs& inputs);
    void addPad(std::size_t position, const Ideal& ideal, long double series, long double shunt);

    std::vector<Pad> m_pads;
    std::optional<PairCount> m_pairCount;
};

// The ladder attenuator.
const Kind& ladderKind();

} // namespace stepatt::network
