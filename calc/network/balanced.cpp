// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/balanced.h"

#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/input_error.h"
#include "calc/network/circuit_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stepatt::network {
namespace {

// Makes a balanced attenuator out of an unbalanced network and works out its level, impedances and
// common-mode figures. The legs form runs the wrapped network twice, once for each leg, while the
// H form splits each series arm in two and lays the shunt between the outputs. Both are reduced to
// two sources behind resistances, joined by whatever lies between the outputs. There is a precise
// path in long double, which ends in joinLegs(), and a faster one in double for gains and
// leakages, and the two have to follow the same formulas. The order of the parts set up in the
// constructor is what every later method uses to find its values.
constexpr long double kInfinite = std::numeric_limits<long double>::infinity();

long double loadOf(const Surroundings& surroundings) {
    return surroundings.loadOhm.value_or(kInfinite);
}

// RLa, the part of the load between the outputs: RLa || 2 Zcm = RL; open when Zcm = RL / 2.
template <typename Value> Value acrossLoadOhm(Value loadOhm, Value commonModeOhm) {
    // An infinite common-mode impedance takes no share of the load, so all of it lies between the
    // outputs. The formula below would give infinity over infinity.
    if (std::isinf(commonModeOhm)) {
        return loadOhm;
    }
    const Value both = 2 * commonModeOhm;
    // Equality is the usual case, not a rare one: commonModeOhm() falls back on half the load, and
    // halving and doubling are exact in binary. For a load of 10000 and a Zcm of 10000 the result
    // is 20000, which in parallel with 2 Zcm gives 10000 again.
    if (both == loadOhm) {
        return std::numeric_limits<Value>::infinity();
    }
    return both * loadOhm / (both - loadOhm);
}

// Of the difference between the two legs' sources (each loaded by its Zcm, at `hotOhm` and
// `coldOhm` from the outputs), the share that stands across `across` between the outputs.
template <typename Value> Value couplingShare(Value across, Value hotOhm, Value coldOhm) {
    // Nothing between the outputs means no current and no loss. The division would be infinity
    // over infinity. With 20000 across and 50 in each leg the share is 20000 / 20100, about 0.995.
    if (std::isinf(across)) {
        return 1;
    }
    return across / (across + hotOhm + coldOhm);
}

// The gain of a leg into Zcm alone: the divider of the leg's own resistance `ohm` with it.
template <typename Value> Value commonModeDivider(Value ohm, Value commonModeOhm) {
    // An infinite impedance loads nothing and gives exactly 1. Otherwise 100 ohms into 10000 gives
    // about 0.990.
    return std::isinf(commonModeOhm) ? Value{1} : commonModeOhm / (ohm + commonModeOhm);
}

long double gainOfDb(long double db) {
    return std::exp(db * kLn10 / 20.0L);
}

long double dbOfGain(long double gain) {
    return 20.0L * log10Extended(gain);
}

// The figures of two legs whose gains into their Zcm are `hotDb` and `coldDb` (in dB, so that
// equal legs give a leg's own level to the last bit) and whose outputs, Zcm included, are at
// `hotOhm` and `coldOhm`, joined by `across` between the outputs. The outputs are solved
// directly: the current through `across` is the sources' difference over the loop's resistance.
BalancedLevel joinLegs(long double hotDb, long double coldDb, long double hotOhm,
                       long double coldOhm, long double across) {
    BalancedLevel figures;
    const long double reference = std::max(hotDb, coldDb);
    // Both legs are mute. Subtracting the reference below would be minus infinity less minus
    // infinity, which is NaN, so the figures are set here. The impedances are left to the caller.
    if (std::isinf(reference) && reference < 0) {
        figures.level.actualDb = reference;
        figures.commonModeDb = reference;
        figures.cmrrDb = kInfinite;
        return figures;
    }
    // Both gains over the stronger's: equal legs give exactly 1 and 1.
    const long double hot = gainOfDb(hotDb - reference);
    const long double cold = gainOfDb(coldDb - reference);
    const long double sum = hot + cold;
    const long double difference = hot - cold;
    const long double share = couplingShare(across, hotOhm, coldOhm);
    // The differential level is the mean of the two gains times the share that the coupling
    // leaves. For equal legs with nothing across the added term is the dB of 1, so the leg's own
    // level comes out.
    figures.level.actualDb = reference + dbOfGain(sum / 2 * share);
    // The coupling's share is in the wanted signal and in the leakage alike and cancels out. Legs
    // at -20 and -20.1 dB give gains of 1 and 0.98855, so a mean of 0.99428 over a difference of
    // 0.01145, about 38.8 dB. Equal legs would divide by zero and are answered with infinity.
    figures.cmrrDb =
        hotDb == coldDb || share == 0 ? kInfinite : dbOfGain(sum / 2 / std::fabs(difference));
    // The current through the coupling lowers one output and raises the other. Where the legs'
    // resistances differ the two shifts do not cancel, and half of this remainder moves the mean
    // of the outputs. It is zero if either the gains or the resistances are equal.
    const long double pulled =
        std::isinf(across) ? 0 : (hotOhm - coldOhm) * difference / (across + hotOhm + coldOhm);
    figures.commonModeDb = reference + dbOfGain((sum - pulled) / 2);
    return figures;
}

// |Acd / Ad| of two legs' gains into their Zcm: the coupling's share is in both.
double leakage(double hot, double cold) {
    const double sum = hot + cold;
    // Two mute legs would be 0 / 0 and count as no leakage. Gains of 0.1 and 0.099 give 0.002 /
    // 0.199, about 0.01. This is the inverse of the ratio that joinLegs() states in dB.
    return sum > 0 ? 2 * std::fabs(hot - cold) / sum : 0.0;
}

std::string commonModeText(long double ohms) {
    return std::isinf(ohms) ? std::string("infinite") : ohmText(ohms);
}

void checkCommonMode(const std::optional<long double>& loadOhm,
                     const std::optional<long double>& commonModeOhm) {
    if (!commonModeOhm) {
        return;
    }
    // Written as a negation so that NaN is refused too. Infinity passes.
    if (!(*commonModeOhm > 0)) {
        throw InputError("the common-mode impedance must be a positive number of ohms, or inf");
    }
    // A missing load counts as infinite, so any finite common-mode impedance is refused with it:
    // the two impedances in series would already be a load.
    const long double load = loadOhm.value_or(kInfinite);
    // The two impedances in series lie across the load, so they cannot be below it. With a load of
    // 10000 and 4000 per leg, acrossLoadOhm() would get 8000 * 10000 / -2000 = -40000.
    if (2 * *commonModeOhm < load) {
        throw InputError("a common-mode impedance of " + commonModeText(*commonModeOhm) +
                         " per leg is below half the load of " +
                         (loadOhm ? ohmText(load) : std::string("none (infinite)")) +
                         ": the load between the outputs would be negative");
    }
}

// A leg's part or node for its leg: "R3_hot", "out_cold"; ground is every leg's.
std::string legName(const std::string& name, std::string_view leg) {
    if (name == "0") {
        return name;
    }
    return name + "_" + std::string(leg);
}

} // namespace

std::optional<BalancedForm> balancedFormNamed(std::string_view name) {
    // The names are compared with those balancedFormName() gives, so there is no second list of
    // spellings here. The match is exact, and any other name gives nothing.
    for (const BalancedForm form : {BalancedForm::Legs, BalancedForm::H}) {
        if (balancedFormName(form) == name) {
            return form;
        }
    }
    return std::nullopt;
}

BalancedNetwork::BalancedNetwork(std::unique_ptr<Network> unbalanced, const BalancedInputs& inputs)
    : m_unbalanced(std::move(unbalanced)), m_form(inputs.form),
      m_commonModeOhm(inputs.commonModeOhm) {
    // The argument was moved from in the initialiser list, so from here on the network is reached
    // through the member.
    m_failure = m_unbalanced->failure();
    if (m_form == BalancedForm::Legs) {
        splitLegs();
    } else {
        splitArms();
    }
}

void BalancedNetwork::splitLegs() {
    // All hot parts come first, then all cold ones in the same order: with n parts to a leg, part
    // i has its twin at i + n. legsLevels(), legsGains(), circuit() and partLugs() count on this.
    for (const Leg leg : {Leg::Hot, Leg::Cold}) {
        for (std::size_t i = 0; i < m_unbalanced->parts().size(); ++i) {
            m_parts.push_back(m_unbalanced->parts()[i]);
            m_parts.back().leg = leg;
            m_unbalancedPart.push_back(i);
        }
    }
}

void BalancedNetwork::splitArms() {
    // The first of each unbalanced part's parts here: a series arm's hot half (the cold one
    // after it), or the shunt across.
    std::vector<int> first;
    for (std::size_t i = 0; i < m_unbalanced->parts().size(); ++i) {
        const Part& part = m_unbalanced->parts()[i];
        // Taken before anything is added for this part. Series, shunt, series, shunt gives 0, 2, 3
        // and 5, because a series arm takes two places and a shunt one.
        first.push_back(static_cast<int>(m_parts.size()));
        if (part.arm == Arm::Shunt) {
            m_parts.push_back(part);
            m_parts.back().leg = Leg::Across;
            m_unbalancedPart.push_back(i);
            continue;
        }
        for (const Leg leg : {Leg::Hot, Leg::Cold}) {
            Part half = part;
            // Both values are halved so that the two legs in series add up to the arm of the
            // unbalanced network: 1000 becomes 500 and 500.
            half.desiredOhm = part.desiredOhm / 2;
            half.standardOhm = part.standardOhm / 2;
            half.leg = leg;
            m_parts.push_back(half);
            m_unbalancedPart.push_back(i);
        }
    }
    // m_arms stays empty for an incomplete network, so hLevel() throws from at() and hGains() has
    // no position to go through.
    if (!complete()) {
        return;
    }
    for (std::size_t position = 0; position < positionCount(); ++position) {
        HArms arms;
        for (const CircuitElement& element : m_unbalanced->circuit(position)) {
            // An element without a part is a plain connection and is kept as kWire, which is no
            // index into the parts.
            const int part = element.part ? first[*element.part] : kWire;
            // An element that ends at ground is the shunt, and any other is the series arm.
            // circuit() tells them apart by the same test.
            if (element.to == "0") {
                arms.across = part;
            } else {
                arms.seriesHot = part;
                // The cold half was stored right after the hot one, hence the + 1. A wire has to
                // stay a wire in both legs.
                arms.seriesCold = part == kWire ? kWire : part + 1;
            }
        }
        m_arms.push_back(arms);
    }
}

long double BalancedNetwork::commonModeOhm(const Surroundings& surroundings) const {
    // Without a value of its own the impedance is half the load, so the two in series make up the
    // whole load and nothing is left between the outputs. With no load either, it is infinite.
    return m_commonModeOhm.value_or(loadOf(surroundings) / 2);
}

long double BalancedNetwork::referenceDb(const Surroundings& surroundings) const {
    if (m_form == BalancedForm::H) {
        return m_unbalanced->referenceDb(surroundings);
    }
    // Each leg stands for half of the circuit: a load of 10000 from a source of 100 is 5000 from
    // 50 for one leg. A missing load stays missing.
    const std::optional<long double> halfLoad =
        surroundings.loadOhm ? std::optional(*surroundings.loadOhm / 2) : std::nullopt;
    return m_unbalanced->referenceDb({halfLoad, surroundings.sourceOhm / 2});
}

BalancedLevel BalancedNetwork::evaluateBalanced(std::size_t position,
                                                std::span<const long double> partOhm,
                                                const Surroundings& surroundings) const {
    if (m_form == BalancedForm::H) {
        return hLevel(position, partOhm, surroundings);
    }
    // The legs are worked out for all positions at once and one is picked, so a caller that needs
    // them all does better with balancedLevels(). A position out of range throws.
    return legsLevels(partOhm, surroundings).at(position);
}

std::vector<BalancedLevel> BalancedNetwork::balancedLevels(std::span<const long double> partOhm,
                                                           const Surroundings& surroundings) const {
    if (m_form == BalancedForm::Legs) {
        return legsLevels(partOhm, surroundings);
    }
    std::vector<BalancedLevel> all;
    all.reserve(positionCount());
    for (std::size_t position = 0; position < positionCount(); ++position) {
        all.push_back(hLevel(position, partOhm, surroundings));
    }
    return all;
}

// Each leg the kind's network into its Zcm, from half the source; the load between the outputs
// joins them. The input impedance is what the differential signal sees: each leg into RL / 2.
std::vector<BalancedLevel> BalancedNetwork::legsLevels(std::span<const long double> partOhm,
                                                       const Surroundings& surroundings) const {
    const std::size_t n = m_unbalanced->parts().size();
    const long double zcm = commonModeOhm(surroundings);
    const long double halfSource = surroundings.sourceOhm / 2;
    // An infinite impedance is handed on as no load at all, which is how Surroundings expresses
    // it.
    const Surroundings leg{std::isinf(zcm) ? std::nullopt : std::optional(zcm), halfSource};
    const std::vector<Level> hot = m_unbalanced->levels(partOhm.first(n), leg);
    const std::vector<Level> cold = m_unbalanced->levels(partOhm.subspan(n, n), leg);
    const Surroundings differential{
        surroundings.loadOhm ? std::optional(*surroundings.loadOhm / 2) : std::nullopt, halfSource};
    // With the default impedance, half the load, both runs would be the same, and the levels
    // already at hand serve for the input impedance too.
    const bool sameLoad = differential.loadOhm == leg.loadOhm;
    const std::vector<Level> hotInput =
        sameLoad ? hot : m_unbalanced->levels(partOhm.first(n), differential);
    const std::vector<Level> coldInput =
        sameLoad ? cold : m_unbalanced->levels(partOhm.subspan(n, n), differential);
    const FloatEnvironmentScope environment;
    const long double across = acrossLoadOhm(loadOf(surroundings), zcm);
    std::vector<BalancedLevel> all;
    all.reserve(hot.size());
    for (std::size_t p = 0; p < hot.size(); ++p) {
        // The wrapped network's output impedance does not include its load, so Zcm is put in
        // parallel here, as joinLegs() expects.
        BalancedLevel figures =
            joinLegs(hot[p].actualDb, cold[p].actualDb, parallel(hot[p].outputOhm, zcm),
                     parallel(cold[p].outputOhm, zcm), across);
        // Seen between the outputs the legs are in series, so their impedances add up. Zcm and the
        // load are left out.
        figures.level.outputOhm = hot[p].outputOhm + cold[p].outputOhm;
        // The input impedance comes from the runs into half the load, not from those into Zcm,
        // because a differential signal finds a virtual ground in the middle of the load.
        figures.level.inputOhm = hotInput[p].inputOhm + coldInput[p].inputOhm;
        all.push_back(figures);
    }
    return all;
}

// Each leg's source and series half into its Zcm; the shunt and the load between the outputs
// join them.
BalancedLevel BalancedNetwork::hLevel(std::size_t position, std::span<const long double> partOhm,
                                      const Surroundings& surroundings) const {
    const FloatEnvironmentScope environment;
    const HArms& arms = m_arms.at(position);
    const long double zcm = commonModeOhm(surroundings);
    const long double load = loadOf(surroundings);
    const long double hotSeries = armValue(arms.seriesHot, partOhm);
    const long double coldSeries = armValue(arms.seriesCold, partOhm);
    const long double hotOhm = surroundings.sourceOhm / 2 + hotSeries;
    const long double coldOhm = surroundings.sourceOhm / 2 + coldSeries;
    const long double shunt = armValue(arms.across, partOhm);
    // The shunt lies between the outputs just like the load's own part, so both go in as one
    // resistance. Without source resistance and load, halves of 500 and a shunt of 1000 give a
    // share of 1000 / 2000, about -6.02 dB.
    BalancedLevel figures = joinLegs(
        dbOfGain(commonModeDivider(hotOhm, zcm)), dbOfGain(commonModeDivider(coldOhm, zcm)),
        parallel(hotOhm, zcm), parallel(coldOhm, zcm), parallel(shunt, acrossLoadOhm(load, zcm)));
    // The path through both legs and the source lies in parallel with the shunt: 1000 and 1000
    // give 500 in the same example. The load is left out.
    figures.level.outputOhm = parallel(shunt, hotOhm + coldOhm);
    // The whole load is used here and not only its part between the outputs: for a differential
    // signal the two Zcm in series are in parallel with that part, and together they are the load
    // again. The source is not included.
    figures.level.inputOhm = hotSeries + coldSeries + parallel(shunt, load);
    return figures;
}

Level BalancedNetwork::evaluate(std::size_t position, std::span<const long double> partOhm,
                                const Surroundings& surroundings) const {
    return evaluateBalanced(position, partOhm, surroundings).level;
}

std::vector<Level> BalancedNetwork::levels(std::span<const long double> partOhm,
                                           const Surroundings& surroundings) const {
    std::vector<Level> all;
    for (const BalancedLevel& figures : balancedLevels(partOhm, surroundings)) {
        all.push_back(figures.level);
    }
    return all;
}

void BalancedNetwork::gains(std::span<const double> partOhm, const Surroundings& surroundings,
                            std::span<double> gains) const {
    // The leakages are worked out along with the gains and dropped here. The buffer keeps its
    // memory from call to call, and each thread has its own.
    thread_local std::vector<double> leakages;
    leakages.resize(gains.size());
    legGains(partOhm, surroundings, gains, leakages);
}

void BalancedNetwork::legGains(std::span<const double> partOhm, const Surroundings& surroundings,
                               std::span<double> gains, std::span<double> leakages) const {
    if (m_form == BalancedForm::H) {
        hGains(partOhm, surroundings, gains, leakages);
    } else {
        legsGains(partOhm, surroundings, gains, leakages);
    }
}

// As legsLevels(), in double. Where the load between the outputs couples the legs, each leg's
// output impedance comes from its gain without Zcm (or, for a floating input, into the load):
// the Thevenin source behind a gain g into Zcm and g0 without it is at Zcm (1 - g / g0), Zcm
// included.
void BalancedNetwork::legsGains(std::span<const double> partOhm, const Surroundings& surroundings,
                                std::span<double> gains, std::span<double> leakages) const {
    const std::size_t n = m_unbalanced->parts().size();
    const std::size_t contacts = m_unbalanced->drawnContacts().size();
    thread_local std::vector<double> hotValues;
    thread_local std::vector<double> coldValues;
    std::span<const double> hot = partOhm.first(n);
    std::span<const double> cold = partOhm.subspan(n, n);
    if (contacts > 0) {
        // The parts of both legs, then the contacts of both: each leg's contacts after its parts.
        hotValues.assign(hot.begin(), hot.end());
        coldValues.assign(cold.begin(), cold.end());
        // The values arrive as hot parts, cold parts, hot contacts, cold contacts, while the
        // wrapped network wants the contacts right behind the parts. With 12 parts and 2 contacts
        // to a leg, hot gets 0 to 11 and 24 to 25, cold 12 to 23 and 26 to 27.
        const std::span<const double> drawn = partOhm.subspan(2 * n);
        hotValues.insert(hotValues.end(), drawn.begin(), drawn.begin() + contacts);
        coldValues.insert(coldValues.end(), drawn.begin() + contacts, drawn.end());
        hot = hotValues;
        cold = coldValues;
    }
    const auto zcm = static_cast<double>(commonModeOhm(surroundings));
    const auto load = static_cast<double>(loadOf(surroundings));
    const double across = acrossLoadOhm(load, zcm);
    const long double halfSource = surroundings.sourceOhm / 2;
    const Surroundings leg{std::isinf(zcm) ? std::nullopt : std::optional<long double>(zcm),
                           halfSource};
    const std::size_t positions = gains.size();
    thread_local std::vector<double> legGain;
    // One buffer holds four runs: the gains of both legs, then the probes of both. It must have
    // its full size before the spans are taken, since a later resize could leave them pointing at
    // freed memory.
    legGain.resize(4 * positions);
    const std::span<double> hotGain = std::span(legGain).first(positions);
    const std::span<double> coldGain = std::span(legGain).subspan(positions, positions);
    m_unbalanced->gains(hot, leg, hotGain);
    m_unbalanced->gains(cold, leg, coldGain);
    const std::span<double> hotProbe = std::span(legGain).subspan(2 * positions, positions);
    const std::span<double> coldProbe = std::span(legGain).subspan(3 * positions, positions);
    // With nothing between the outputs the legs' output impedances do not matter and two runs are
    // saved. The probe halves then hold old values, which the loop below does not read.
    const bool coupled = !std::isinf(across);
    if (coupled) {
        // Without Zcm, or for a floating input into the load between the outputs alone.
        const Surroundings probe{std::isinf(zcm) ? std::optional<long double>(load) : std::nullopt,
                                 halfSource};
        m_unbalanced->gains(hot, probe, hotProbe);
        m_unbalanced->gains(cold, probe, coldProbe);
    }
    const auto outputOhm = [&](double gain, double probe) {
        // A mute leg has no ratio to derive a resistance from and is taken as 0 ohms, which also
        // avoids a division by zero.
        if (!(probe > 0)) {
            return 0.0;
        }
        // A leg of 100 ohms into a Zcm of 10000 keeps 0.990099 of its open gain, which gives 99.0,
        // the two in parallel. For a floating input the probe is the loaded run: a ratio of 1.01
        // at a load of 10000 gives 100.
        return std::isinf(zcm) ? load * (gain / probe - 1) : zcm * (1 - gain / probe);
    };
    for (std::size_t p = 0; p < positions; ++p) {
        const double share = coupled ? couplingShare(across, outputOhm(hotGain[p], hotProbe[p]),
                                                     outputOhm(coldGain[p], coldProbe[p]))
                                     : 1.0;
        // The same mean times share as in joinLegs(), but as a plain ratio and not in dB.
        gains[p] = (hotGain[p] + coldGain[p]) / 2 * share;
        leakages[p] = leakage(hotGain[p], coldGain[p]);
    }
}

// As hLevel(), in double.
void BalancedNetwork::hGains(std::span<const double> partOhm, const Surroundings& surroundings,
                             std::span<double> gains, std::span<double> leakages) const {
    const auto zcm = static_cast<double>(commonModeOhm(surroundings));
    const auto load = static_cast<double>(loadOf(surroundings));
    const double across = acrossLoadOhm(load, zcm);
    const double halfSource = static_cast<double>(surroundings.sourceOhm) / 2;
    // Runs over the positions of the network and not over the spans, so both spans need a place
    // for each position.
    for (std::size_t p = 0; p < m_arms.size(); ++p) {
        const HArms& arms = m_arms[p];
        const double hotOhm = halfSource + armValue(arms.seriesHot, partOhm);
        const double coldOhm = halfSource + armValue(arms.seriesCold, partOhm);
        const double hot = commonModeDivider(hotOhm, zcm);
        const double cold = commonModeDivider(coldOhm, zcm);
        // The legs' resistances go in with Zcm in parallel, because the gains above are already
        // those into Zcm. Leaving it out would count the drop over the series arm wrongly.
        const double share = couplingShare(parallel(armValue(arms.across, partOhm), across),
                                           parallel(hotOhm, zcm), parallel(coldOhm, zcm));
        gains[p] = (hot + cold) / 2 * share;
        leakages[p] = leakage(hot, cold);
    }
}

std::vector<DrawnContact> BalancedNetwork::drawnContacts() const {
    std::vector<DrawnContact> contacts = m_unbalanced->drawnContacts();
    if (m_form == BalancedForm::Legs) {
        const std::size_t one = contacts.size();
        contacts.insert(contacts.end(), contacts.begin(),
                        contacts.begin() + static_cast<std::ptrdiff_t>(one));
    }
    return contacts;
}

void BalancedNetwork::uses(std::size_t position, std::span<Use> uses) const {
    std::vector<Use> unbalanced(m_unbalanced->parts().size());
    m_unbalanced->uses(position, unbalanced);
    // Both parts made from one unbalanced part get its use. A span shorter than the list of parts
    // is filled as far as it goes.
    for (std::size_t i = 0; i < m_parts.size() && i < uses.size(); ++i) {
        uses[i] = unbalanced[m_unbalancedPart[i]];
    }
}

std::vector<CircuitElement> BalancedNetwork::circuit(std::size_t position) const {
    const std::vector<CircuitElement> unbalanced = m_unbalanced->circuit(position);
    std::vector<CircuitElement> elements;
    if (m_form == BalancedForm::Legs) {
        const std::size_t n = m_unbalanced->parts().size();
        // The cold leg's parts follow the n hot ones, so its indices are moved by n. The nodes get
        // the leg's name, and only ground is shared by both.
        for (const auto& [leg, offset] : {std::pair{"hot", std::size_t{0}}, std::pair{"cold", n}}) {
            for (CircuitElement element : unbalanced) {
                element.name = legName(element.name, leg);
                element.from = legName(element.from, leg);
                element.to = legName(element.to, leg);
                // Elements without a part keep none, so the offset applies to real parts alone.
                if (element.part) {
                    *element.part += offset;
                }
                elements.push_back(std::move(element));
            }
        }
        return elements;
    }
    const HArms& arms = m_arms.at(position);
    for (const CircuitElement& element : unbalanced) {
        // In the H form the shunt does not go to ground: both of its ends are moved to the two
        // outputs, and its value stays whole.
        if (element.to == "0") {
            CircuitElement across = element;
            across.name = legName(element.name, "across");
            across.from = "out_hot";
            across.to = "out_cold";
            if (element.part) {
                across.part = static_cast<std::size_t>(arms.across);
            }
            elements.push_back(std::move(across));
            continue;
        }
        for (const auto& [leg, part] :
             {std::pair{"hot", arms.seriesHot}, std::pair{"cold", arms.seriesCold}}) {
            CircuitElement half = element;
            half.name = legName(element.name, leg);
            half.from = legName(element.from, leg);
            half.to = legName(element.to, leg);
            // The halves in series make up the arm again, in value and in spread: 1000 with a
            // spread of 10 becomes twice 500 with 5.
            half.ohm = element.ohm / 2;
            half.spreadOhm = element.spreadOhm / 2;
            // Without this test a wire's kWire would be turned into an unsigned index and taken
            // for a part.
            if (element.part) {
                half.part = static_cast<std::size_t>(part);
            }
            elements.push_back(std::move(half));
        }
    }
    return elements;
}

std::optional<long double> BalancedNetwork::armOhm(std::size_t position, Arm arm) const {
    const std::optional<long double> ohm = m_unbalanced->armOhm(position, arm);
    // Gives the value of one half, matching the parts of splitArms(). Shunts, and both arms of the
    // legs form, are passed on unchanged, and an arm without a value stays without one.
    if (m_form == BalancedForm::H && arm == Arm::Series && ohm) {
        return *ohm / 2;
    }
    return ohm;
}

std::vector<PartLugs> BalancedNetwork::partLugs() const {
    if (m_form == BalancedForm::H) {
        return {};
    }
    std::vector<PartLugs> lugs = m_unbalanced->partLugs();
    const std::size_t one = lugs.size();
    // The bound is the count from before the loop, as the list grows inside it. Each entry is
    // copied first, because push_back() may move the list.
    for (std::size_t i = 0; i < one; ++i) {
        PartLugs cold = lugs[i];
        cold.part += m_unbalanced->parts().size();
        lugs.push_back(cold);
    }
    return lugs;
}

std::vector<std::string> BalancedNetwork::notes() const {
    // The kind's own notes come first, since the text added for the legs form refers to them with
    // "as above".
    std::vector<std::string> notes = m_unbalanced->notes();
    if (m_form == BalancedForm::Legs) {
        notes.emplace_back("Balanced in two legs: each channel is a hot and a cold leg, each wired "
                           "as above for half the load and half the source, each on poles of its "
                           "own.");
    } else {
        notes.emplace_back("Balanced as an H form: each series arm is two equal halves, one in "
                           "each leg, each rounded on its own; each shunt arm is across the legs, "
                           "from one output to the other.");
        notes.emplace_back("An H form passes common mode almost unattenuated: the receiver's own "
                           "common-mode rejection matters.");
    }
    return notes;
}

std::unique_ptr<BalancedNetwork> designBalanced(const Kind& kind, const NetworkInputs& inputs,
                                                const BalancedInputs& balanced,
                                                RecalcReceiver* tee) {
    // Checked against the load as given, before it is halved for the legs, because the rule
    // compares the impedance with the load between the two outputs.
    checkCommonMode(inputs.common.loadOhm, balanced.commonModeOhm);
    NetworkInputs own = inputs;
    if (balanced.form == BalancedForm::H) {
        if (!kind.splitsSeriesArms()) {
            throw InputError("the " + std::string(kind.name()) +
                             " has no H form: its arms do not split between the legs");
        }
        // Set on the copy before the design starts, so the caller's inputs stay as they were. Load
        // and source are passed on whole here, unlike for the legs.
        own.halvedSeries = true;
        return std::make_unique<BalancedNetwork>(kind.design(own, tee), balanced);
    }
    if (own.common.loadOhm) {
        *own.common.loadOhm /= 2;
    }
    // The source in effect is read first and then replaced by its half, so 100 ohms becomes 50 for
    // each leg. evaluate() later takes the whole values and halves them itself.
    own.parameters.set(kSourceParameter, sourceOhmOf(own) / 2);
    try {
        return std::make_unique<BalancedNetwork>(kind.design(own, tee), balanced);
    } catch (const FieldError& error) {
        // The kind saw half the load, so its message may name a value that the user did not enter.
        // The prefix explains this, and the field stays the same so that the error is still shown
        // at the right input.
        throw FieldError(error.field(),
                         std::string("each leg drives half the load: ") + error.what());
    }
}

} // namespace stepatt::network
