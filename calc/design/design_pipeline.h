// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/design/design_kinds.h"
#include "calc/design/unbuyable_parts.h"
#include "calc/design/worked_design.h"
#include "calc/network/balanced.h"
#include "calc/network/kind.h"
#include "calc/network/network_analysis.h"
#include "calc/recalculation.h"
#include "calc/tolerance_analysis.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace stepatt::design {

// The inputs of a design for the pipeline, as the designer and the report tool's --design both
// run it: the total as the decimal kilo-ohms times 1000, rounded once; equal steps as Steps =
// positions - 1 and the dB per step as its shortest text, read as the window's text is; a list
// of taps as it stands; "." as the mark. The inputs point into this object.
class DesignInputs {
public:
    explicit DesignInputs(const Design& design);
    DesignInputs(const DesignInputs&) = delete;
    DesignInputs& operator=(const DesignInputs&) = delete;

    const network::NetworkInputs& inputs() const { return m_inputs; }

private:
    std::string m_dbText;
    std::vector<long double> m_taps;
    network::NetworkInputs m_inputs;
};

// What the Monte Carlo of a design is run with; nothing without a tolerance.
std::optional<ToleranceSettings> toleranceSettings(const Design& design);

// What the pipeline is asked for: the kind, its inputs (pointing into storage the caller keeps
// through the call), and what to analyse the network with.
struct DesignRequest {
    const network::Kind* kind = &network::seriesChainKind();
    network::NetworkInputs inputs;
    std::optional<ToleranceSettings> tolerance;
    std::optional<long double> capacitancePf;
    // A balanced design of the kind (calc/network/balanced.h), the load and source differential.
    std::optional<network::BalancedInputs> balanced;
};

// The balanced form a design asks for, with its common-mode impedance; none for an unbalanced
// design (calc/network/balanced_parameters.h).
std::optional<network::BalancedInputs> balancedInputs(const Design& design);

// A request for a design. Throws UnknownKind for a kind not in the list of kinds.
DesignRequest designRequest(const Design& design, const DesignInputs& inputs);

// The one pipeline from a request to its figures, for the report tool (from its arguments and
// from a design file), the designer and the exports: the network the kind designs, then every
// position's level and impedances, noise and roll-off, with a tolerance the worst case, the
// summary and the parts no shop sells. Every effect of a recalculation (the series chain's
// report lines and chart points) also goes to `tee` as it happens. Throws InputError, before any
// effect, for inputs the kind cannot design from, and UnknownKind for a kind not in the list. The
// Monte Carlo takes longer: runMonteCarlo() gives its figures and addMatching() takes them in.
WorkedDesign workDesign(const DesignRequest& request, RecalcReceiver* tee = nullptr);

// The Monte Carlo of a complete design with a tolerance, on `threads` threads (0: every core);
// stopped early, it comes back Cancelled. Throws ToleranceInputError for parts it cannot take.
ToleranceAnalysis runMonteCarlo(const WorkedDesign& design, int threads = 0,
                                std::stop_token stop = {});

// Takes the Monte Carlo's figures in, one per position, with the worst channel match.
void addMatching(WorkedDesign& design, std::vector<TapTolerance> taps);

} // namespace stepatt::design
