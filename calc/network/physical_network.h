// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/network.h"

#include <memory>

namespace stepatt::network {

// A network of two-part values seen part by part: every physical part a part of its own (a
// pair's as "R3a" and "R3b", in the order of Network::physicalOhm()), each position evaluated
// with the pairs joined. What works on each physical part, as the matching of a measured batch
// does, takes this for a network with pairs.
class PhysicalNetwork final : public Network {
public:
    explicit PhysicalNetwork(std::shared_ptr<const Network> network);

    std::size_t positionCount() const override { return m_network->positionCount(); }
    std::string_view positionName() const override { return m_network->positionName(); }
    long long positionNumber(std::size_t position) const override {
        return m_network->positionNumber(position);
    }
    long double lawDb(std::size_t position) const override { return m_network->lawDb(position); }
    long double referenceDb(const Surroundings& surroundings) const override {
        return m_network->referenceDb(surroundings);
    }
    Level evaluate(std::size_t position, std::span<const long double> partOhm,
                   const Surroundings& surroundings) const override;
    std::vector<Level> levels(std::span<const long double> partOhm,
                              const Surroundings& surroundings) const override;
    void gains(std::span<const double> partOhm, const Surroundings& surroundings,
               std::span<double> gains) const override;
    void uses(std::size_t position, std::span<Use> uses) const override;
    std::vector<CircuitElement> circuit(std::size_t position) const override;
    std::optional<long double> armOhm(std::size_t position, Arm arm) const override {
        return m_network->armOhm(position, arm);
    }
    std::vector<std::string> notes() const override { return m_network->notes(); }

private:
    // The network's own values from those of the physical parts.
    // The network's own values from the physical parts' `partOhm`, into `values`.
    template <typename Value>
    void joinInto(std::span<const Value> partOhm, std::vector<Value>& values) const;
    template <typename Value> std::vector<Value> joined(std::span<const Value> partOhm) const;

    std::shared_ptr<const Network> m_network;
    std::vector<std::size_t> m_first; // per part of the network: its first physical part
};

// The network to work on part by part: `network` itself where every value is one part.
std::shared_ptr<const Network> physicalNetwork(std::shared_ptr<const Network> network);

} // namespace stepatt::network
