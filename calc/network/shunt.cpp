// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/shunt.h"

#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/network/rotary_law.h"
#include "calc/network/shared_parameters.h"
#include "calc/series_rounding.h"

#include <array>
#include <cmath>

namespace stepatt::network {
namespace {

// The gain of the divider that the series resistor (with the source) makes with what hangs
// across the output: `across` is the shunt in parallel with the load, infinite when nothing is.
template <typename Value> Value dividerGain(Value series, Value across) {
    // Infinity over infinity would be NaN, so an open shunt with no load is answered here as the
    // exact gain 1.
    if (std::isinf(across)) {
        return 1;
    }
    return across / (series + across);
}

} // namespace

ShuntNetwork::ShuntNetwork(const NetworkInputs& inputs) : RotaryNetwork(inputs) {
    const FloatEnvironmentScope environment;
    const SeriesTable& series = *inputs.common.series;
    const std::optional<long double> load = inputs.common.loadOhm;
    const long double source = sourceOhmOf(inputs);
    const long double impedance = inputs.parameters.decimal(kImpedanceParameter);
    // With halves, the rounding applies to each half and the sum is doubled: 10k in E24 gives
    // halves of 5.1k, so Rser is 10.2k, although 10k is itself a standard value.
    const long double seriesOhm = inputs.halvedSeries ? 2 * RoundToSeries(impedance / 2, series)
                                                      : RoundToSeries(impedance, series);
    // Rser has to be added before any shunt, because the rest of the class reaches it as part
    // kSeriesPart, index 0.
    addPart("Rser", Arm::Series, top(), impedance, seriesOhm);
    m_parts.back().position = 0; // it serves every position
    // The shunts are designed for the series resistor as it is built.
    if (inputs.twoPart && inputs.halvedSeries) {
        // At this point m_parts holds Rser alone, so this rounding touches no shunt.
        roundHalvesToTwoParts(m_parts, series, *inputs.twoPart);
    } else if (inputs.twoPart) {
        roundToTwoParts(m_parts, series, *inputs.twoPart);
    }
    const long double rser = m_parts[kSeriesPart].standardOhm;
    // The highest gain the circuit can reach; the law counts down from it. A 10k Rser with an
    // ideal source and a 100k load gives 0.909.
    const long double topGain = load ? *load / (source + rser + *load) : 1.0L;
    // The loop below stops short of the top, which therefore keeps kOpen.
    m_shunt.assign(positionCount(), kOpen);
    for (std::size_t position = 0; position < top(); ++position) {
        if (isMute(position)) {
            m_shunt[position] = kWire;
            continue;
        }
        // Worked for 20 dB down with Rser 10k, no source resistance and a 100k load: gain is
        // 0.0909, x is 1000 ohms and the shunt 1010.1 ohms, which the load brings back to 1000.
        // The gain must stay below topGain: at topGain x equals the load, or without a load 1 -
        // gain is zero, and the division breaks down.
        const long double gain = topGain * ratioOfDb(m_lawDb[position]);
        const long double x = gain * (source + rser) / (1.0L - gain);
        const long double shunt = load ? x * *load / (*load - x) : x;
        m_shunt[position] = addPart(partName("Rsh", position), Arm::Shunt, position, shunt,
                                    RoundToSeries(shunt, series));
    }
    if (inputs.twoPart) {
        // Element 0 is left out: changing Rser now would invalidate the shunts just computed from
        // it.
        roundToTwoParts(std::span(m_parts).subspan(1), series, *inputs.twoPart);
    }
}

Level ShuntNetwork::evaluate(std::size_t position, std::span<const long double> partOhm,
                             const Surroundings& surroundings) const {
    const FloatEnvironmentScope environment;
    const long double rser = partOhm[kSeriesPart];
    const long double shunt = armValue(m_shunt.at(position), partOhm);
    // A missing load becomes infinity, the value dividerGain tests for, so the same formulas serve
    // with and without one.
    const long double load =
        surroundings.loadOhm.value_or(std::numeric_limits<long double>::infinity());
    const long double across = parallel(shunt, load);
    const long double upstream = rser + surroundings.sourceOhm;
    Level level;
    // The source is part of the divider, so the level includes the loss across it, while inputOhm
    // leaves it out. In the example above the level is -20.83 dB, 20 dB under the top's -0.83 dB,
    // and the input 11k.
    level.actualDb = log10Extended(dividerGain(upstream, across)) * 20.0L;
    level.inputOhm = rser + across;
    // What the load sees: the shunt and, through the series resistor, the source.
    level.outputOhm = parallel(shunt, upstream);
    return level;
}

// The same divider as evaluate(), for all positions at once, in double and as plain ratios rather
// than decibels. `gains` needs room for every position, and partOhm follows the order of m_parts.
void ShuntNetwork::gains(std::span<const double> partOhm, const Surroundings& surroundings,
                         std::span<double> gains) const {
    const double upstream = partOhm[kSeriesPart] + static_cast<double>(surroundings.sourceOhm);
    const double load = surroundings.loadOhm ? static_cast<double>(*surroundings.loadOhm)
                                             : std::numeric_limits<double>::infinity();
    for (std::size_t position = 0; position < m_shunt.size(); ++position) {
        const double across = parallel(armValue(m_shunt[position], partOhm), load);
        gains[position] = dividerGain(upstream, across);
    }
}

// The load is deliberately absent, as in evaluate(): this is the impedance the load sees looking
// back.
void ShuntNetwork::outputOhms(std::span<const double> partOhm, const Surroundings& surroundings,
                              std::span<double> outputOhm) const {
    const double upstream = partOhm[kSeriesPart] + static_cast<double>(surroundings.sourceOhm);
    for (std::size_t position = 0; position < m_shunt.size(); ++position) {
        outputOhm[position] = parallel(armValue(m_shunt[position], partOhm), upstream);
    }
}

void ShuntNetwork::uses(std::size_t position, std::span<Use> uses) const {
    // Clearing first matters, since only the parts in circuit at this position are set afterwards.
    std::fill(uses.begin(), uses.end(), Use::None);
    uses[kSeriesPart] = Use::Series;
    // Part indices start at 0; an open or wired position has no shunt resistor to mark.
    if (m_shunt.at(position) >= 0) {
        uses[static_cast<std::size_t>(m_shunt[position])] = Use::Shunt;
    }
}

std::vector<CircuitElement> ShuntNetwork::circuit(std::size_t position) const {
    std::vector<CircuitElement> elements{{m_parts[kSeriesPart].name, "in", "out", kSeriesPart}};
    const int shunt = m_shunt.at(position);
    if (shunt >= 0) {
        const auto part = static_cast<std::size_t>(shunt);
        elements.push_back({m_parts[part].name, "out", "0", part});
    } else if (shunt == kWire) {
        // The wire is no resistor in m_parts, so it carries no part index.
        elements.push_back({"mute", "out", "0", std::nullopt});
    }
    return elements;
}

std::optional<long double> ShuntNetwork::armOhm(std::size_t position, Arm arm) const {
    if (arm == Arm::Series) {
        return m_parts[kSeriesPart].standardOhm;
    }
    // Only the open top has no shunt arm to report; a mute goes on to armValue.
    if (m_shunt.at(position) == kOpen) {
        return std::nullopt;
    }
    return armValue<long double>(m_shunt[position], standardOhm());
}

std::vector<std::string> ShuntNetwork::notes() const {
    return {"The switch must make before it breaks: between two positions an open switch would "
            "give the top's level."};
}

namespace {

class ShuntKind final : public Kind {
public:
    std::string_view name() const override { return "shunt"; }
    std::string_view title() const override { return "Shunt"; }
    std::span<const Field> fields() const override { return kFields; }
    std::span<const Parameter> parameters() const override { return kParameters; }
    std::span<const Rounding> roundings() const override { return kRoundings; }
    int polesPerChannel() const override { return 1; }
    std::string_view switchNote() const override {
        return "A make-before-break switch of one pole per channel, from the output to the shunts.";
    }
    bool makeBeforeBreak() const override { return true; }
    bool splitsSeriesArms() const override { return true; }
    std::unique_ptr<Network> design(const NetworkInputs& inputs,
                                    RecalcReceiver* tee) const override {
        (void)tee;
        return std::make_unique<ShuntNetwork>(inputs);
    }

private:
    static constexpr std::array<Field, 1> kFields{Field::Law};
    // The rounding parameter is not offered, in keeping with Nearest being the only entry in
    // kRoundings.
    static constexpr std::array<Parameter, 3> kParameters{kImpedanceParameter, kSourceParameter,
                                                          kMuteParameter};
    static constexpr std::array<Rounding, 1> kRoundings{Rounding::Nearest};
};

} // namespace

const Kind& shuntKind() {
    // Built on the first call and shared by all callers, so the returned reference stays valid
    // after the function returns.
    static const ShuntKind kind;
    return kind;
}

} // namespace stepatt::network
