// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_pipeline.h"
#include "calc/network/cascade.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace stepatt::design {

// What a cascade is worked out from: its stages and surroundings (pointing into storage the
// caller keeps through the call), and what to analyse it with.
struct CascadeRequest {
    network::CascadeInputs inputs;
    std::optional<ToleranceSettings> tolerance;
    std::optional<long double> capacitancePf;
};

// A cascade worked out: the network of its combined positions with their figures (as any
// network's, in `design`, which has no kind of its own), its summary and the parts it saves.
struct WorkedCascade {
    const network::Kind* coarseKind = nullptr;
    const network::Kind* fineKind = nullptr;
    std::shared_ptr<const network::Cascade> cascade;
    WorkedDesign design;
    network::CascadeSummary summary;
    network::PartsComparison parts;
};

// The cascade's design and analysis. Throws network::StageError for inputs it cannot design
// from, naming the stage and its field.
WorkedCascade workCascade(const CascadeRequest& request);

// The Monte Carlo over every combined position, taken into the figures and the summary.
// Throws ToleranceInputError for parts it cannot take; stopped early, nothing is taken in and
// false comes back.
bool addCascadeMonteCarlo(WorkedCascade& cascade, int threads = 0, std::stop_token stop = {});

} // namespace stepatt::design
