// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/design/design.h"
#include "calc/design/design_chain.h"
#include "calc/tolerance_analysis.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stepatt::design {

// The two Monte Carlo figures of one tap, in dB.
struct MatchFigures {
    long double spreadP95Db = 0;
    long double matchP95Db = 0;

    friend bool operator==(const MatchFigures&, const MatchFigures&) = default;
};

// One position of the designed chain: the resistor and the tap at its top.
struct PositionRow {
    int position = 0; // 1 at the ground end
    int step = 0;     // the report tool's step: 0 at the ground end
    long double desiredOhm = 0;
    long double standardOhm = 0;
    long double errorPercent = 0;
    long double targetDb = 0;    // the law's attenuation of the tap, negative below the input
    long double tapDb = 0;       // against the nominal total, as the report line gives it
    long double actualDb = 0;    // what the builder will measure, with the load
    long double deviationDb = 0; // actual - target
    long double outputOhm = 0;   // the impedance the load sees
    long double inputOhm = 0;    // what the source sees
    // With a tolerance: the tap's lowest and highest attenuation with every resistor anywhere
    // in its band, and the Monte Carlo's figures once they have come in.
    std::optional<long double> worstLowDb;
    std::optional<long double> worstHighDb;
    std::optional<MatchFigures> matching;
};

struct DesignSummary {
    long double maxErrorPercent = 0; // the largest resistor error, MaxError
    long double factTotalOhm = 0;    // the sum of the standard values
    long double maxDeviationDb = 0;  // the deviation largest in size, with its sign
    long double maxOutputOhm = 0;
    // With a tolerance: how far the worst case reaches below and above the actual attenuation
    // over all taps, and, once the Monte Carlo has come in, the worst channel match.
    std::optional<long double> worstBelowDb;
    std::optional<long double> worstAboveDb;
    std::optional<long double> worstMatchDb;
};

// A design worked out: the chain as the core gave it, the rows from the ground end up, the
// summary, and with a tolerance the tolerance analysis once it has come in.
struct DesignAnalysis {
    Design design;
    DesignChain chain;
    std::vector<PositionRow> rows;
    DesignSummary summary;
    std::vector<TapTolerance> tolerance; // one per resistor, by step

    // False when the chain could not be computed to its end (chain.failure says why).
    bool complete() const { return chain.failure.empty(); }
    bool awaitsMatching() const {
        return design.tolerancePercent && complete() && !rows.empty() && !rows.front().matching;
    }
};

// The deterministic part of the analysis: every column but the Monte Carlo's. Cheap enough to
// run at every edit.
DesignAnalysis analyseDesign(const Design& design);

// What the Monte Carlo of a design is run with.
ToleranceSettings toleranceSettings(const Design& design);

// Fills in the tolerance analysis (one entry per resistor, ground end first, as it gives them):
// the Monte Carlo's figures and the worst channel match.
void addMatching(DesignAnalysis& analysis, std::vector<TapTolerance> taps);

// The inputs of a design as the report tool writes them with --csv and --json.
ChainExport designInputsExport(const Design& design);

// The analysis as the report tool writes it with --csv and --json for the same design.
ChainExport designExport(const DesignAnalysis& analysis);

} // namespace stepatt::design
