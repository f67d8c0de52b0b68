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

using network::MatchFigures;

// One position of the designed network; of the series chain also the resistor whose top tap it
// is (the columns without one are NaN for the other kinds).
struct PositionRow {
    int position = 0; // as the network numbers it: 1 at the most attenuation
    int step = 0;     // the report tool's step: 0 at the ground end (the index of the position)
    long double desiredOhm = 0;
    long double standardOhm = 0;
    long double errorPercent = 0;
    long double targetDb = 0;    // the law's level, negative below the top
    long double tapDb = 0;       // against the nominal total, as the report line gives it
    long double actualDb = 0;    // what the builder will measure, with the load
    long double deviationDb = 0; // actual - target
    long double outputOhm = 0;   // the impedance the load sees
    long double inputOhm = 0;    // what the source sees
    // The position's series and shunt arms as a builder wires them (0 a wire, none open).
    std::optional<long double> seriesOhm;
    std::optional<long double> shuntOhm;
    long double noiseUv = 0;
    std::optional<long double> rolloffHz;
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
    UnbuyableParts unbuyable; // the parts no shop sells, with why and what would help
};

// A design worked out: the pipeline's network and analysis, and the rows and the summary the
// designer shows, position 1 first.
struct DesignAnalysis {
    Design design;
    ChainDesign worked;
    std::vector<PositionRow> rows;
    DesignSummary summary;
    std::string refusal; // why the kind could not design from the inputs, with its full stop

    // False when the network could not be designed to its end (failure() says why).
    bool complete() const { return refusal.empty() && worked.complete(); }
    const std::string& failure() const { return refusal.empty() ? worked.failure() : refusal; }
    // Every part's standard value, as the network lists its parts.
    std::vector<long double> standardOhm() const {
        return worked.network ? worked.network->standardOhm() : std::vector<long double>();
    }
    bool awaitsMatching() const { return refusal.empty() && worked.awaitsMatching(); }
};

// The deterministic part of the analysis: every column but the Monte Carlo's. Cheap enough to
// run at every edit.
DesignAnalysis analyseDesign(const Design& design);

// Fills in the Monte Carlo's figures (one entry per resistor, ground end first, as it gives
// them) and the worst channel match.
void addMatching(DesignAnalysis& analysis, std::vector<TapTolerance> taps);

} // namespace stepatt::design
