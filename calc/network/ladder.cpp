// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/ladder.h"

#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/input_error.h"
#include "calc/network/rotary_law.h"
#include "calc/network/shared_parameters.h"
#include "calc/series_rounding.h"

#include <array>
#include <cmath>

namespace stepatt::network {
namespace {

// How far the input impedance of a rounded pair may stray from Z.
constexpr long double kPairImpedanceReach = 0.02L;

// Designs and evaluates a rotary attenuator in which each position switches in its own L-pad, so
// that the input impedance stays near Z. The constructor checks the load, then works out each
// position's ideal arms, rounds them singly or in pairs and stores them as parts. m_pads maps a
// position to its part indices, negative where an arm is a wire. Evaluation reads the ohms the
// caller passes through those indices, so one set of pads serves standard and altered values
// alike. Pair rounding, evaluate and gains share the arithmetic of padFigures.
template <typename Value> struct PadFigures {
    Value gain;
    Value input;
    Value output; // without the load
};

// An L-pad between the source and the load: the series arm, then the shunt arm in parallel
// with the load across the output.
template <typename Value>
PadFigures<Value> padFigures(Value series, Value shunt, Value load, Value source) {
    // The source counts in the gain and the output but not in the input. With 9000 over 1000 ohms,
    // no load and no source, the gain is 0.1, the input 10000 and the output 900; a source of 1000
    // makes the gain 1000 / 11000 and the output about 909.
    const Value across = parallel(shunt, load);
    // The load sees the shunt arm and, through the series arm, the source.
    return {across / (series + across + source), series + across, parallel(shunt, series + source)};
}

// An absent load becomes an infinite one, for which parallel() returns the shunt arm alone, so the
// pad formulas need no case of their own for it.
long double infiniteOr(std::optional<long double> load) {
    return load.value_or(std::numeric_limits<long double>::infinity());
}

// The values a series arm may take near `ideal`: the series' own, or twice those near half of
// it where the arm is two equal halves.
long double roundSeriesArm(long double ideal, const SeriesTable& series, bool halved) {
    // Halving first matters because twice a series value need not be in the series: in E24 an arm
    // of 10000 ohms is a value itself, but as two halves it becomes 2 x 5100 = 10200.
    return halved ? 2 * RoundToSeries(ideal / 2, series) : RoundToSeries(ideal, series);
}

// The candidates for pair rounding must obey the same halving as roundSeriesArm, or a pair could
// be chosen that two equal halves cannot make. In E24, 9000 ohms lies between 8200 and 9100 as one
// part, but between 2 x 4300 = 8600 and 2 x 4700 = 9400 as halves.
SeriesNeighbours seriesArmNeighbours(long double ideal, const SeriesTable& series, bool halved) {
    if (!halved) {
        return seriesNeighbours(ideal, series);
    }
    const SeriesNeighbours half = seriesNeighbours(ideal / 2, series);
    return {2 * half.below, 2 * half.above};
}

} // namespace

LadderNetwork::LadderNetwork(const NetworkInputs& inputs) : RotaryNetwork(inputs) {
    const std::optional<long double> load = inputs.common.loadOhm;
    // At no attenuation the shunt arm and the load together must make Z, which needs a load above
    // Z: ideal() divides by load - k * Z, zero for a load equal to Z and negative below it.
    // Written as a negated comparison, the test refuses a NaN load as well.
    if (load && !(*load > inputs.parameters.decimal(kImpedanceParameter))) {
        throw FieldError(Field::Load, "a ladder of input impedance " +
                                          ohmText(inputs.parameters.decimal(kImpedanceParameter)) +
                                          " cannot drive a load of " + ohmText(*load) +
                                          ": the load must be above the impedance");
    }
    const FloatEnvironmentScope environment;
    // addPad() writes into m_pads by position, so it must have its full size before either
    // rounding runs.
    m_pads.resize(positionCount());
    if (roundingOf(inputs) == Rounding::Pair) {
        roundPairs(inputs);
    } else {
        roundNearest(inputs);
    }
    // This comes after the rounding because it works on the parts addPad() has made. With halved
    // series arms each part goes alone, since series and shunt arms then need different treatment;
    // otherwise one call takes them all.
    if (inputs.twoPart && inputs.halvedSeries) {
        for (Part& part : m_parts) {
            if (part.arm == Arm::Series) {
                roundHalvesToTwoParts(std::span(&part, 1), *inputs.common.series, *inputs.twoPart);
            } else {
                roundToTwoParts(std::span(&part, 1), *inputs.common.series, *inputs.twoPart);
            }
        }
    } else if (inputs.twoPart) {
        roundToTwoParts(m_parts, *inputs.common.series, *inputs.twoPart);
    }
}

// The exact arms before rounding: series Z * (1 - k), and a shunt that makes k * Z together with
// the load, so the two add up to Z. For Z = 10000 and k = 0.1 that is 9000 and 1000 ohms; with a
// load of 100000 the shunt rises to about 1010, which the load brings back to 1000.
LadderNetwork::Ideal LadderNetwork::ideal(std::size_t position, long double impedance,
                                          std::optional<long double> load) const {
    if (isMute(position)) {
        // A mute grounds the output through a wire and keeps the whole of Z in the series arm, so
        // the input impedance does not change.
        return {impedance, 0};
    }
    const long double k = ratioOfDb(m_lawDb[position]);
    const long double kz = k * impedance;
    return {position == top() ? 0 : impedance * (1.0L - k), load ? kz * *load / (*load - kz) : kz};
}

// The top gets no series part and a mute no shunt part, so those indices keep the values Pad
// starts with. The ideal value is stored beside the rounded one. Parts are numbered in the order
// of the calls, series before shunt.
void LadderNetwork::addPad(std::size_t position, const Ideal& ideal, long double series,
                           long double shunt) {
    Pad& pad = m_pads[position];
    if (position != top()) {
        pad.series = addPart(partName("Rs", position), Arm::Series, position, ideal.series, series);
    }
    if (!isMute(position)) {
        pad.shunt = addPart(partName("Rp", position), Arm::Shunt, position, ideal.shunt, shunt);
    }
}

void LadderNetwork::roundNearest(const NetworkInputs& inputs) {
    const SeriesTable& series = *inputs.common.series;
    for (std::size_t position = 0; position < positionCount(); ++position) {
        const Ideal values =
            ideal(position, inputs.parameters.decimal(kImpedanceParameter), inputs.common.loadOhm);
        // The top's series arm and a mute's shunt arm are 0 here; whatever rounding makes of them
        // is dropped by addPad().
        addPad(position, values, roundSeriesArm(values.series, series, inputs.halvedSeries),
               RoundToSeries(values.shunt, series));
    }
}

// The top first, by the nearest value (its series arm is a wire, and its level is the one the
// others are counted from); then each position's best pair of neighbours.
void LadderNetwork::roundPairs(const NetworkInputs& inputs) {
    const SeriesTable& series = *inputs.common.series;
    const long double z = inputs.parameters.decimal(kImpedanceParameter);
    const long double load = infiniteOr(inputs.common.loadOhm);
    const long double source = sourceOhmOf(inputs);
    const Ideal topIdeal = ideal(top(), z, inputs.common.loadOhm);
    const long double topShunt = RoundToSeries(topIdeal.shunt, series);
    // This level includes the loss in the source and the load, so the targets below are counted
    // from what the rounded top really gives: a top at -0.5 dB puts the 20 dB position's target at
    // -20.5 dB.
    const long double topDb =
        20.0L * log10Extended(padFigures<long double>(0, topShunt, load, source).gain);
    PairCount count;
    for (std::size_t position = 0; position < top(); ++position) {
        const Ideal values = ideal(position, z, inputs.common.loadOhm);
        long double bestSeries = roundSeriesArm(values.series, series, inputs.halvedSeries);
        long double bestShunt = RoundToSeries(values.shunt, series);
        // A mute has no level to aim at, so it keeps its nearest series value and enters neither
        // count.
        if (!isMute(position)) {
            const SeriesNeighbours s =
                seriesArmNeighbours(values.series, series, inputs.halvedSeries);
            const SeriesNeighbours p = seriesNeighbours(values.shunt, series);
            const long double target = topDb - m_lawDb[position];
            long double bestError = std::numeric_limits<long double>::infinity();
            for (const long double rs : {s.below, s.above}) {
                for (const long double rp : {p.below, p.above}) {
                    const PadFigures<long double> pad = padFigures(rs, rp, load, source);
                    const long double error = std::fabs(20.0L * log10Extended(pad.gain) - target);
                    // The input impedance is a condition and the level error the measure: for Z =
                    // 10000 only pairs with an input from 9800 to 10200 ohms compete, however
                    // close another comes in level. On equal errors the pair tried first stays.
                    if (std::fabs(pad.input - z) <= kPairImpedanceReach * z && error < bestError) {
                        bestError = error;
                        bestSeries = rs;
                        bestShunt = rp;
                    }
                }
            }
            // An error still infinite means no pair passed the impedance test, and the nearest
            // values set before the loop stand.
            ++(std::isinf(bestError) ? count.nearest : count.pairs);
        }
        addPad(position, values, bestSeries, bestShunt);
    }
    // The top is worked out first but added last, so the parts come in the order of the positions,
    // as in roundNearest().
    addPad(top(), topIdeal, 0, topShunt);
    m_pairCount = count;
}

// `partOhm` must be in the order of m_parts, which the pad indices refer to. The input impedance
// returned includes the load but not the source; the output impedance includes the source but not
// the load.
Level LadderNetwork::evaluate(std::size_t position, std::span<const long double> partOhm,
                              const Surroundings& surroundings) const {
    const FloatEnvironmentScope environment;
    const Pad& pad = m_pads.at(position);
    const PadFigures<long double> figures =
        padFigures(armValue(pad.series, partOhm), armValue(pad.shunt, partOhm),
                   infiniteOr(surroundings.loadOhm), surroundings.sourceOhm);
    return {log10Extended(figures.gain) * 20.0L, figures.output, figures.input};
}

// Writes plain ratios, not decibels, in double: 0.1 where evaluate() gives -20 dB. `gains` needs a
// slot for each position.
void LadderNetwork::gains(std::span<const double> partOhm, const Surroundings& surroundings,
                          std::span<double> gains) const {
    const auto load = static_cast<double>(infiniteOr(surroundings.loadOhm));
    const auto source = static_cast<double>(surroundings.sourceOhm);
    for (std::size_t position = 0; position < m_pads.size(); ++position) {
        const Pad& pad = m_pads[position];
        gains[position] =
            padFigures(armValue(pad.series, partOhm), armValue(pad.shunt, partOhm), load, source)
                .gain;
    }
}

// The load plays no part here. The expression repeats the output figure of padFigures(), so a
// change to one must be made in the other.
void LadderNetwork::outputOhms(std::span<const double> partOhm, const Surroundings& surroundings,
                               std::span<double> outputOhm) const {
    const auto source = static_cast<double>(surroundings.sourceOhm);
    for (std::size_t position = 0; position < m_pads.size(); ++position) {
        const Pad& pad = m_pads[position];
        outputOhm[position] =
            parallel(armValue(pad.shunt, partOhm), armValue(pad.series, partOhm) + source);
    }
}

// `uses` needs a slot for each part of the network, not just for this pad. The sign tests keep a
// wire's negative index from being cast to a huge one.
void LadderNetwork::uses(std::size_t position, std::span<Use> uses) const {
    std::fill(uses.begin(), uses.end(), Use::None);
    const Pad& pad = m_pads.at(position);
    if (pad.series >= 0) {
        uses[static_cast<std::size_t>(pad.series)] = Use::Series;
    }
    if (pad.shunt >= 0) {
        uses[static_cast<std::size_t>(pad.shunt)] = Use::Shunt;
    }
}

std::vector<CircuitElement> LadderNetwork::circuit(std::size_t position) const {
    const Pad& pad = m_pads.at(position);
    const auto element = [&](int part, const char* wire, const char* from, const char* to) {
        // A wire still gets an element, named "through" or "mute", but without a part index, so
        // the circuit keeps its shape at the top and at a mute.
        if (part < 0) {
            return CircuitElement{wire, from, to, std::nullopt};
        }
        const auto index = static_cast<std::size_t>(part);
        return CircuitElement{m_parts[index].name, from, to, index};
    };
    return {element(pad.series, "through", "in", "out"), element(pad.shunt, "mute", "out", "0")};
}

// Reads the standard values; an arm that is a wire gives 0 rather than nothing.
std::optional<long double> LadderNetwork::armOhm(std::size_t position, Arm arm) const {
    const Pad& pad = m_pads.at(position);
    return armValue<long double>(arm == Arm::Series ? pad.series : pad.shunt, standardOhm());
}

std::vector<std::string> LadderNetwork::notes() const {
    std::vector<std::string> notes{
        "Each channel takes two poles of the switch: one for the series arms, one for the shunt "
        "arms."};
    // Only roundPairs() sets the counts. They leave out the top and a mute, so their sum is less
    // than the number of positions.
    if (m_pairCount) {
        notes.push_back("Rounded in pairs at " + std::to_string(m_pairCount->pairs) +
                        " positions; " + std::to_string(m_pairCount->nearest) +
                        " by the nearest values, where no pair kept the input within 2 % of Z.");
    }
    return notes;
}

namespace {

class LadderKind final : public Kind {
public:
    std::string_view name() const override { return "ladder"; }
    std::string_view title() const override { return "Ladder"; }
    std::span<const Field> fields() const override { return kFields; }
    std::span<const Parameter> parameters() const override { return kParameters; }
    std::span<const Rounding> roundings() const override { return kRoundings; }
    int polesPerChannel() const override { return 2; }
    std::string_view switchNote() const override {
        return "A switch of two poles per channel, one for the series arms and one for the shunt "
               "arms.";
    }
    bool splitsSeriesArms() const override { return true; }
    // The design runs no recalculation, so there are no effects to pass to `tee`.
    std::unique_ptr<Network> design(const NetworkInputs& inputs,
                                    RecalcReceiver* tee) const override {
        (void)tee;
        return std::make_unique<LadderNetwork>(inputs);
    }

private:
    // The load is not listed although the constructor may refuse one: it is common to all kinds
    // and stays out of fields().
    static constexpr std::array<Field, 1> kFields{Field::Law};
    static constexpr std::array<Parameter, 4> kParameters{kImpedanceParameter, kSourceParameter,
                                                          kMuteParameter, kRoundingParameter};
    static constexpr std::array<Rounding, 2> kRoundings{Rounding::Nearest, Rounding::Pair};
};

} // namespace

// The one instance lives until the program ends, so the pointer kinds() keeps and the spans of its
// tables stay valid.
const Kind& ladderKind() {
    static const LadderKind kind;
    return kind;
}

} // namespace stepatt::network
