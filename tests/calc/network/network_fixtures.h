// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/kind.h"
#include "calc/network/network.h"
#include "calc/network/relay.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stepatt::network::test {

constexpr long double kOhmAccuracy = 1e-9L;
constexpr long double kDbAccuracy = 1e-12L;

inline long double db(long double ratio) {
    return 20.0L * std::log10(ratio);
}

inline long double parallel(long double a, long double b) {
    return a * b / (a + b);
}

// A rotary law of two positions: the top and one at `depthDb`, or a list of taps.
struct Inputs {
    std::vector<long double> taps;
    NetworkInputs inputs;

    Inputs(std::vector<long double> tapDb, long double impedance, std::optional<long double> load,
           long double source = 0, bool mute = false)
        : taps(std::move(tapDb)) {
        inputs.common.law = TapLaw{taps};
        inputs.common.series = &kE24Series;
        inputs.common.loadOhm = load;
        inputs.parameters.set(kImpedanceParameter, impedance);
        inputs.parameters.set(kSourceParameter, source);
        inputs.parameters.set(kMuteParameter, mute);
    }
};

// A small design of one kind: three positions (0, 3 and 9 dB, or 0, 10 and 20; the relay three
// sections of the second's step), its load and source.
struct SmallDesign {
    std::string name;
    const Kind* kind;
    std::vector<long double> taps;
    long double impedance;
    std::optional<long double> load;
    long double source;
    std::optional<TwoPartRule> twoPart = std::nullopt;

    std::unique_ptr<Network> design() const { return kind->design(inputs()); }
    // The inputs, pointing into this design's taps.
    NetworkInputs inputs() const {
        NetworkInputs inputs;
        inputs.common.totalOhm = impedance;
        inputs.common.law = TapLaw{taps};
        inputs.common.series = &kE24Series;
        inputs.common.loadOhm = load;
        inputs.parameters.set(kImpedanceParameter, impedance);
        inputs.parameters.set(kSourceParameter, source);
        inputs.parameters.set(kRelaySectionsParameter, 3);
        inputs.parameters.set(kRelayStepParameter, taps[1]);
        inputs.parameters.set(kRelayContactParameter, 0.05L);
        inputs.twoPart = twoPart;
        return inputs;
    }
    Surroundings surroundings() const { return {load, source}; }
};

// Three designs per kind, in the order of kinds(), so index 4 is the second kind's loaded one.
// Loads stay above the impedance because the ladder refuses others. Names become test names and
// must stay unique.
inline std::vector<SmallDesign> smallDesigns() {
    std::vector<SmallDesign> designs;
    for (const Kind* kind : kinds()) {
        const std::string name(kind->name());
        designs.push_back({name + "_unloaded", kind, {0, 3, 9}, 10000, std::nullopt, 0});
        designs.push_back({name + "_loaded", kind, {0, 10, 20}, 10000, 47000.0L, 0});
        designs.push_back({name + "_source", kind, {0, 3, 9}, 4700, 100000.0L, 600});
    }
    return designs;
}

// The same designs with two-part values above 0.1 %.
inline std::vector<SmallDesign> twoPartDesigns() {
    std::vector<SmallDesign> designs = smallDesigns();
    for (SmallDesign& design : designs) {
        design.name += "_two_part";
        design.twoPart = TwoPartRule{};
    }
    return designs;
}

// The network's values from its physical parts' (in the order of Network::physicalOhm()).
inline std::vector<long double> joinedValues(const Network& network,
                                             const std::vector<long double>& physical) {
    std::vector<long double> values;
    std::size_t next = 0;
    for (const Part& part : network.parts()) {
        if (part.combination == Combination::Single) {
            values.push_back(physical[next++]);
        } else {
            values.push_back(combinedOhm(part.combination, physical[next], physical[next + 1]));
            next += 2;
        }
    }
    return values;
}

} // namespace stepatt::network::test
