// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_kind.h"
#include "calc/design/unbuyable_parts.h"
#include "calc/network/balanced.h"
#include "calc/network/network.h"
#include "calc/network/network_analysis.h"
#include "calc/network/surroundings.h"
#include "calc/tolerance_analysis.h"
#include "calc/two_part_value.h"

#include <memory>
#include <optional>
#include <string>

namespace stepatt::design {

// A network worked out: its kind, what the kind designed, what it sits between, and its
// analysis.
struct WorkedDesign {
    const DesignKind* kind = nullptr;
    std::shared_ptr<const network::Network> network;
    network::Surroundings surroundings;
    std::optional<ToleranceSettings> tolerance;
    network::NetworkAnalysis analysis;
    UnbuyableParts unbuyable;           // the parts of a complete network that no shop sells
    std::optional<TwoPartRule> twoPart; // as the request asked
    // The network as the balanced one it is, for a balanced request; null otherwise.
    const network::BalancedNetwork* balanced = nullptr;

    bool complete() const { return network->complete(); }
    // The kind's own network: a balanced design's leg (or its H form's equivalent), which the
    // kind's tables and texts read; the network otherwise.
    const network::Network& kindNetwork() const {
        return balanced ? balanced->unbalanced() : *network;
    }
    const std::string& failure() const { return network->failure(); }
    // A tolerance whose Monte Carlo has not come in yet.
    bool awaitsMatching() const {
        return tolerance && complete() && !analysis.positions.empty() && analysis.tolerance.empty();
    }
};

} // namespace stepatt::design
