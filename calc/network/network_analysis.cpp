// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/network_analysis.h"

#include "calc/float_environment.h"

#include <algorithm>
#include <cmath>

namespace stepatt::network {
namespace {

NetworkSummary summarise(const std::vector<PositionFigures>& positions, long double referenceDb) {
    NetworkSummary summary;
    summary.referenceDb = referenceDb;
    for (const PositionFigures& position : positions) {
        if (std::fabs(position.deviationDb) > std::fabs(summary.maxDeviationDb)) {
            summary.maxDeviationDb = position.deviationDb;
        }
        summary.maxOutputOhm = std::max(summary.maxOutputOhm, position.level.outputOhm);
        if (position.worst) {
            const long double actual = position.level.actualDb;
            summary.worstBelowDb =
                std::min(summary.worstBelowDb.value_or(0), position.worst->lowDb - actual);
            summary.worstAboveDb =
                std::max(summary.worstAboveDb.value_or(0), position.worst->highDb - actual);
        }
    }
    return summary;
}

} // namespace

NetworkAnalysis analyseNetwork(const Network& network, const Surroundings& surroundings,
                               std::optional<long double> tolerance) {
    // Faults are masked: a degenerate network gives infinities and NaN, and no flag stays.
    const FloatEnvironmentScope environment;
    NetworkAnalysis analysis;
    const std::vector<Level> levels = network.levels(network.standardOhm(), surroundings);
    const long double reference = network.referenceDb(surroundings);
    std::vector<DbRange> worst;
    if (tolerance) {
        worst = network.worstCase(surroundings, *tolerance);
    }
    analysis.positions.reserve(network.positionCount());
    for (std::size_t i = 0; i < network.positionCount(); ++i) {
        PositionFigures position;
        position.targetDb = reference - network.lawDb(i);
        position.level = levels[i];
        position.deviationDb = position.level.actualDb - position.targetDb;
        if (tolerance) {
            position.worst = worst[i];
        }
        analysis.positions.push_back(position);
    }
    analysis.summary = summarise(analysis.positions, reference);
    return analysis;
}

void addMatching(NetworkAnalysis& analysis, std::vector<TapTolerance> taps) {
    analysis.tolerance = std::move(taps);
    long double worst = 0;
    const std::size_t count = std::min(analysis.positions.size(), analysis.tolerance.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TapTolerance& tap = analysis.tolerance[i];
        analysis.positions[i].matching = MatchFigures{tap.spreadP95Db, tap.matchP95Db};
        worst = std::max(worst, tap.matchP95Db);
    }
    analysis.summary.worstMatchDb = worst;
}

} // namespace stepatt::network
