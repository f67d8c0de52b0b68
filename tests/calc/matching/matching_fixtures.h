// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/counter_random.h"
#include "calc/matching/matching.h"
#include "calc/network/kind.h"
#include "calc/network/network.h"
#include "calc/network/relay.h"
#include "calc/series_table.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stepatt::matching::test {

// A batch of measured parts: `perPart` of every part of the network, sold as its standard value
// and measured anywhere within +/- `tolerance` of it (drawn uniformly from `seed`), labelled
// "bag 1", "bag 2", ... on lines 1, 2, ...
inline std::vector<MeasuredPart> measuredBatch(const network::Network& network, int perPart,
                                               long double tolerance, std::uint64_t seed) {
    std::vector<MeasuredPart> batch;
    std::uint64_t draw = 0;
    for (const network::Part& part : network.parts()) {
        for (int k = 0; k < perPart; ++k) {
            const long double u = unitInterval(splitMix64At(seed, draw++));
            const int line = static_cast<int>(batch.size()) + 1;
            batch.push_back({part.standardOhm, part.standardOhm * (1 + tolerance * (2 * u - 1)),
                             "bag " + std::to_string(line), line});
        }
    }
    return batch;
}

// A network of `kind` in the inputs a test names; the law and the series are kept with it.
struct TestDesign {
    const network::Kind* kind = nullptr;
    std::vector<long double> taps{};
    std::string dbText{};
    int steps = 0; // equal steps of dbText when there are no taps
    long double impedanceOhm = 10000;
    std::optional<long double> loadOhm{};
    long double sourceOhm = 0;
    const SeriesTable* series = &kE24Series;
    bool mute = false;
    int sections = 3;

    std::unique_ptr<network::Network> design() const {
        network::NetworkInputs inputs;
        inputs.common.totalOhm = impedanceOhm;
        if (taps.empty()) {
            inputs.common.law = UniformLaw{steps, dbText};
        } else {
            inputs.common.law = TapLaw{taps};
        }
        inputs.common.series = series;
        inputs.common.loadOhm = loadOhm;
        inputs.common.decimalMark = ".";
        inputs.parameters.set(network::kImpedanceParameter, impedanceOhm);
        inputs.parameters.set(network::kSourceParameter, sourceOhm);
        inputs.parameters.set(network::kMuteParameter, mute);
        inputs.parameters.set(network::kRelaySectionsParameter, sections);
        inputs.parameters.set(network::kRelayStepParameter, 1);
        return kind->design(inputs);
    }
    network::Surroundings surroundings() const { return {loadOhm, sourceOhm}; }
};

// The score of channels built from `channelOhm` (one value per part, each channel), worked out
// from the network's levels alone: over the positions with an output, the largest difference
// of two channels' levels and the largest distance of a level from its target.
inline MatchScore scoreOfValues(const network::Network& network,
                                const network::Surroundings& surroundings,
                                const std::vector<std::vector<long double>>& channelOhm) {
    std::vector<std::vector<Level>> levels;
    for (const std::vector<long double>& ohm : channelOhm) {
        levels.push_back(network.levels(ohm, surroundings));
    }
    const std::vector<Level> standard = network.levels(network.standardOhm(), surroundings);
    const long double reference = network.referenceDb(surroundings);
    MatchScore score;
    for (std::size_t p = 0; p < network.positionCount(); ++p) {
        const long double target = reference - network.lawDb(p);
        if (!std::isfinite(target) || !std::isfinite(standard[p].actualDb)) {
            continue;
        }
        long double lowest = levels[0][p].actualDb;
        long double highest = lowest;
        for (const std::vector<Level>& channel : levels) {
            lowest = std::min(lowest, channel[p].actualDb);
            highest = std::max(highest, channel[p].actualDb);
            score.worstDeviationDb =
                std::max(score.worstDeviationDb, std::fabs(channel[p].actualDb - target));
        }
        score.worstMismatchDb = std::max(score.worstMismatchDb, highest - lowest);
    }
    return score;
}

// The measured values an assignment gives each channel.
inline std::vector<std::vector<long double>> channelValues(const Assignment& assignment,
                                                           const std::vector<MeasuredPart>& list) {
    std::vector<std::vector<long double>> values(static_cast<std::size_t>(assignment.channels));
    for (int c = 0; c < assignment.channels; ++c) {
        for (std::size_t part = 0; part < assignment.partCount; ++part) {
            values[static_cast<std::size_t>(c)].push_back(list[assignment.at(c, part)].measuredOhm);
        }
    }
    return values;
}

} // namespace stepatt::matching::test
