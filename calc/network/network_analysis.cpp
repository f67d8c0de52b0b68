// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/network_analysis.h"

#include "calc/float_environment.h"

#include <algorithm>
#include <cmath>

namespace stepatt::network {
namespace {

constexpr long double kBoltzmann = 1.380649e-23L; // J/K
constexpr long double kRoomKelvin = 293.15L;
constexpr long double kAudioBandHz = 20000;
constexpr long double kPi = 3.14159265358979323846264338327950288L;

// The load in parallel with the output: 10000 ohm into 10000 ohm gives 5000. Without a load the
// output resistance stands alone; 0 ohm for both would give NaN.
long double seenByTheLoad(long double outputOhm, std::optional<long double> loadOhm) {
    return loadOhm ? outputOhm * *loadOhm / (outputOhm + *loadOhm) : outputOhm;
}

NetworkSummary summarise(const std::vector<PositionFigures>& positions, long double referenceDb) {
    NetworkSummary summary;
    summary.referenceDb = referenceDb;
    if (!positions.empty()) {
        // The extremes start from a real position, since a minimum starting at the default 0 would
        // never rise to a positive resistance.
        summary.minInputOhm = summary.maxInputOhm = positions.front().level.inputOhm;
    }
    for (const PositionFigures& position : positions) {
        summary.minInputOhm = std::min(summary.minInputOhm, position.level.inputOhm);
        summary.maxInputOhm = std::max(summary.maxInputOhm, position.level.inputOhm);
        // Sizes are compared but the signed value is stored, so -0.3 replaces 0.2. On a tie the
        // earlier position stays, and a NaN deviation compares false and is passed over.
        if (std::fabs(position.deviationDb) > std::fabs(summary.maxDeviationDb)) {
            summary.maxDeviationDb = position.deviationDb;
        }
        summary.maxOutputOhm = std::max(summary.maxOutputOhm, position.level.outputOhm);
        if (position.worst) {
            const long double actual = position.level.actualDb;
            // Starting from 0 keeps this figure at or below 0 and the one above at or above 0;
            // both stay empty when no position has a worst case. A low of -40.2 dB against an
            // actual -40 gives -0.2. A NaN difference, as from two infinite levels, is the second
            // argument and so leaves the running value unchanged.
            summary.worstBelowDb =
                std::min(summary.worstBelowDb.value_or(0), position.worst->lowDb - actual);
            summary.worstAboveDb =
                std::max(summary.worstAboveDb.value_or(0), position.worst->highDb - actual);
        }
    }
    return summary;
}

} // namespace

long double noiseMicrovolts(long double outputOhm, std::optional<long double> loadOhm) {
    const long double ohms = seenByTheLoad(outputOhm, loadOhm);
    // The factor 1e6 turns volts into microvolts; 10000 ohm without a load gives about 1.8.
    return std::sqrt(4.0L * kBoltzmann * kRoomKelvin * ohms * kAudioBandHz) * 1e6L;
}

long double rolloffHertz(long double outputOhm, std::optional<long double> loadOhm,
                         long double capacitancePf) {
    const long double ohms = seenByTheLoad(outputOhm, loadOhm);
    // The factor 1e-12 turns picofarads into farads: 1000 ohm with 1000 pF gives about 159 kHz. A
    // zero resistance or capacitance divides by zero and yields infinity.
    return 1.0L / (2.0L * kPi * ohms * capacitancePf * 1e-12L);
}

NetworkAnalysis analyseNetwork(const Network& network, const Surroundings& surroundings,
                               const AnalysisOptions& options) {
    const std::optional<long double>& tolerance = options.tolerance;
    // Faults are masked: a degenerate network gives infinities and NaN, and no flag stays.
    const FloatEnvironmentScope environment;
    NetworkAnalysis analysis;
    const std::vector<Level> levels = network.levels(network.standardOhm(), surroundings);
    const long double reference = network.referenceDb(surroundings);
    std::vector<DbRange> worst;
    if (tolerance) {
        // Filled under the same condition that guards worst[i] in the loop, so the empty vector is
        // never indexed.
        worst = network.worstCase(surroundings, *tolerance);
    }
    analysis.positions.reserve(network.positionCount());
    for (std::size_t i = 0; i < network.positionCount(); ++i) {
        PositionFigures position;
        // lawDb() is positive downwards, hence the subtraction: a reference of -2 dB and a law of
        // 10 give a target of -12, and an actual -12.3 then deviates by -0.3.
        position.targetDb = reference - network.lawDb(i);
        position.level = levels[i];
        position.deviationDb = position.level.actualDb - position.targetDb;
        position.noiseUv = noiseMicrovolts(position.level.outputOhm, surroundings.loadOhm);
        if (options.capacitancePf) {
            position.rolloffHz = rolloffHertz(position.level.outputOhm, surroundings.loadOhm,
                                              *options.capacitancePf);
        }
        if (tolerance) {
            position.worst = worst[i];
        }
        analysis.positions.push_back(position);
    }
    analysis.summary = summarise(analysis.positions, reference);
    return analysis;
}

// Works on the result of analyseNetwork(), whose positions must already be there to receive the
// figures.
void addMatching(NetworkAnalysis& analysis, std::vector<TapTolerance> taps) {
    analysis.tolerance = std::move(taps);
    long double worst = 0;
    // With unequal lengths only the common part is matched up; positions beyond it keep `matching`
    // empty.
    const std::size_t count = std::min(analysis.positions.size(), analysis.tolerance.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TapTolerance& tap = analysis.tolerance[i];
        analysis.positions[i].matching = MatchFigures{tap.spreadP95Db, tap.matchP95Db};
        worst = std::max(worst, tap.matchP95Db);
    }
    // Set even when nothing was matched up, in which case it holds 0 rather than staying empty.
    analysis.summary.worstMatchDb = worst;
}

} // namespace stepatt::network
