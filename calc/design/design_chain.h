// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/design/design.h"
#include "calc/design/unbuyable_parts.h"
#include "calc/network/network_analysis.h"
#include "calc/network/series_chain.h"
#include "calc/recalculation.h"
#include "calc/tolerance_analysis.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace stepatt::design {

// The core's inputs for a design, as the designer and the report tool's --design both run it:
// the total as the decimal kilo-ohms times 1000, rounded once; equal steps as Steps =
// positions - 1 and the dB per step as its shortest text, read by the core as the window's
// text is; a list of taps as it stands; "." as the mark. The inputs point into this object.
class DesignInputs {
public:
    explicit DesignInputs(const Design& design);
    DesignInputs(const DesignInputs&) = delete;
    DesignInputs& operator=(const DesignInputs&) = delete;

    const RecalcInputs& inputs() const { return m_inputs; }

private:
    std::string m_dbText;
    std::vector<long double> m_taps;
    RecalcInputs m_inputs;
};

// What the Monte Carlo of a design is run with; nothing without a tolerance.
std::optional<ToleranceSettings> toleranceSettings(const Design& design);

// What the pipeline is asked for: the chain's inputs (pointing into storage the caller keeps
// through the call) and the tolerance to analyse it with, if any.
struct ChainRequest {
    RecalcInputs inputs;
    std::optional<ToleranceSettings> tolerance;
};

// A chain worked out: the network the core designed, what it sits between, and its analysis.
struct ChainDesign {
    std::shared_ptr<const network::SeriesChain> chain;
    network::Surroundings surroundings;
    std::optional<ToleranceSettings> tolerance;
    network::NetworkAnalysis analysis;
    UnbuyableParts unbuyable; // the parts of a complete chain that no shop sells

    bool complete() const { return chain->complete(); }
    // A tolerance whose Monte Carlo has not come in yet.
    bool awaitsMatching() const {
        return tolerance && complete() && !analysis.positions.empty() && analysis.tolerance.empty();
    }
};

// The one pipeline from a request to its figures, for the report tool (from its arguments and
// from a design file), the designer and the exports: the chain, then every position's level
// and impedances, with a tolerance the worst case, and the summary. Every effect of the core's
// run also goes to `tee` (the report's lines and the chart's points) as it happens. The Monte
// Carlo takes longer: runMonteCarlo() gives its figures and addMatching() takes them in.
ChainDesign designChain(const ChainRequest& request, RecalcReceiver* tee = nullptr);

// The Monte Carlo of a complete design with a tolerance, on `threads` threads (0: every core);
// stopped early, it comes back Cancelled. Throws ToleranceInputError for a chain it cannot
// take.
ToleranceAnalysis runMonteCarlo(const ChainDesign& design, int threads = 0,
                                std::stop_token stop = {});

// Takes the Monte Carlo's figures in, one per position, with the worst channel match.
void addMatching(ChainDesign& design, std::vector<TapTolerance> taps);

// The inputs of a design as the report tool writes them with --csv and --json.
ChainExport designInputsExport(const Design& design);

// The pipeline's figures as the report tool writes them with --csv and --json: the rows, the
// levels of a complete chain (else its failure), the Monte Carlo's figures when `out` has a
// tolerance. `out` holds the inputs already.
void fillChainExport(ChainExport& out, const ChainDesign& design);

} // namespace stepatt::design
