// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/level.h"
#include "calc/network/network.h"
#include "calc/tap_attenuation.h"
#include "calc/tolerance_analysis.h"

#include <optional>
#include <vector>

namespace stepatt::network {

// The two Monte Carlo figures of one position, in dB.
struct MatchFigures {
    long double spreadP95Db = 0;
    long double matchP95Db = 0;

    friend bool operator==(const MatchFigures&, const MatchFigures&) = default;
};

// What one position of the designed network does.
struct PositionFigures {
    long double targetDb = 0;    // the reference's level less the law's attenuation
    Level level;                 // with the standard values, from the source into the load
    long double deviationDb = 0; // actual - target
    // The thermal noise the next stage sees from the attenuator, sqrt(4 k T R B) of
    // R = Zout || RL at 293.15 K over 20 kHz, in microvolts; and with a load capacitance C the
    // -3 dB frequency 1 / (2 pi R C) that R makes with it.
    long double noiseUv = 0;
    std::optional<long double> rolloffHz;
    // With a tolerance: the lowest and highest level with every part anywhere in its band,
    // and the Monte Carlo's figures once they have come in.
    std::optional<DbRange> worst;
    std::optional<MatchFigures> matching;
};

struct NetworkSummary {
    long double referenceDb = 0;    // the top position's level: the insertion loss
    long double maxDeviationDb = 0; // the deviation largest in size, with its sign
    long double maxOutputOhm = 0;
    long double minInputOhm = 0; // over the positions
    long double maxInputOhm = 0;
    // With a tolerance: how far the worst case reaches below and above the actual level over
    // all positions, and, once the Monte Carlo has come in, the worst channel match.
    std::optional<long double> worstBelowDb;
    std::optional<long double> worstAboveDb;
    std::optional<long double> worstMatchDb;
};

struct NetworkAnalysis {
    std::vector<PositionFigures> positions; // none for a network designed only in part
    NetworkSummary summary;
    std::vector<TapTolerance> tolerance; // the Monte Carlo's, one per position, once in
};

// What the deterministic part of the analysis asks for beyond the network and its surroundings.
struct AnalysisOptions {
    std::optional<long double> tolerance;     // as a fraction
    std::optional<long double> capacitancePf; // across the output: the cable and the input
};

// Every position's figures with the standard values, its worst case with a tolerance, the
// noise and roll-off, and the summary: the deterministic part of the analysis.
NetworkAnalysis analyseNetwork(const Network& network, const Surroundings& surroundings,
                               const AnalysisOptions& options);

// The noise and the roll-off of an output impedance into the load.
long double noiseMicrovolts(long double outputOhm, std::optional<long double> loadOhm);
long double rolloffHertz(long double outputOhm, std::optional<long double> loadOhm,
                         long double capacitancePf);

// Adds the Monte Carlo's figures (one per position) and the worst channel match.
void addMatching(NetworkAnalysis& analysis, std::vector<TapTolerance> taps);

} // namespace stepatt::network
