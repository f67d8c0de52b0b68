// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/cascade.h"

#include "calc/extended_math.h"
#include "calc/float_environment.h"
#include "calc/network/circuit_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stepatt::network {
namespace {

// Two attenuations closer than this are one target.
constexpr long double kSameDb = 1e-9L;

// What the fine stage's input is to the coarse stage: a load, or none where it takes no current.
std::optional<long double> loadOf(long double inputOhm) {
    // The optional matches Surroundings::loadOhm, where nullopt stands for an open output. A
    // finite input impedance goes through unchanged, so it loads the coarse stage as a resistor
    // would.
    return std::isinf(inputOhm) ? std::nullopt : std::optional(inputOhm);
}

// Positions run from the deepest attenuation to the least, so the last index is the least
// attenuated. The network must have at least one position, or the subtraction wraps round.
std::size_t top(const Network& network) {
    return network.positionCount() - 1;
}

// The text starts in lower case because it is also used inside sentences. notes() overwrites its
// first letter with a capital T, so it has to go on beginning with "the".
std::string stageText(Stage stage) {
    return "the " + std::string(stageName(stage)) + " stage";
}

// "R3" of the coarse stage as "R3_coarse": a name no element of the other stage has.
std::string stageNamed(const std::string& name, Stage stage) {
    return name + "_" + std::string(stageName(stage));
}

// A node of a stage's circuit in the cascade's: the coarse stage's output and the fine stage's
// input are "mid", the other nodes of its own carry the stage's name.
std::string cascadeNode(const std::string& node, Stage stage) {
    // Ground is common to both stages and keeps its name. Renaming it per stage would leave two
    // separate grounds in the joined circuit.
    if (node == "0") {
        return node;
    }
    if (stage == Stage::Coarse && node == "in") {
        return node;
    }
    if (stage == Stage::Fine && node == "out") {
        return node;
    }
    // Giving both nodes the one name is what connects the stages: the coarse "out" and the fine
    // "in" become the same node, with no element added between them.
    if ((stage == Stage::Coarse && node == "out") || (stage == Stage::Fine && node == "in")) {
        return "mid";
    }
    // An inner node "a" becomes "a_coarse" or "a_fine", so equal names in the two stages do not
    // short them together.
    return stageNamed(node, stage);
}

// The stage `kind` designs for `surroundings`; a problem of its inputs as the stage's.
std::unique_ptr<Network> designStage(Stage stage, const CascadeStage& request,
                                     const Surroundings& surroundings) {
    // The load and source are written into a copy. The request keeps the user's own inputs, and
    // designCascade() can pass it again in each round with new surroundings.
    NetworkInputs inputs = request.inputs;
    inputs.common.loadOhm = surroundings.loadOhm;
    inputs.parameters.set(kSourceParameter, surroundings.sourceOhm);
    std::unique_ptr<Network> network;
    // A FieldError knows which field is wrong and passes it on. Another InputError names no field,
    // so it is reported at the law.
    try {
        network = request.kind->design(inputs);
    } catch (const FieldError& error) {
        throw StageError(stage, error.field(), stageText(stage) + ": " + error.what());
    } catch (const InputError& error) {
        throw StageError(stage, Field::Law, stageText(stage) + ": " + error.what());
    }
    // A design may also fail without throwing. Turning that into a StageError here means that
    // callers get a complete network or an exception, and can use its standard values without
    // asking again.
    if (!network->complete()) {
        throw StageError(stage, Field::Law, stageText(stage) + ": " + network->failure());
    }
    return network;
}

void checkStage(Stage stage, const CascadeStage& request) {
    // This check comes first because the ones below dereference the kind.
    if (request.kind == nullptr) {
        throw StageError(stage, Field::Law, stageText(stage) + " has no kind");
    }
    // A stage switches the positions of a law; the relay's sections are a cascade of their own.
    if (!request.kind->uses(Field::Law)) {
        throw StageError(stage, Field::Law,
                         stageText(stage) + " must be a rotary switch (series, shunt or ladder), " +
                             "not a " + std::string(request.kind->name()) +
                             ", which is a cascade of its own");
    }
    // The mute is refused for either stage, since a stage's position is used together with every
    // position of the other.
    if (request.inputs.parameters.flag(kMuteParameter)) {
        throw StageError(stage, kMuteParameter,
                         stageText(stage) + " takes no mute: a mute of the coarse stage would "
                                            "mute every fine position, one of the fine stage "
                                            "every coarse one");
    }
}

// The coarse stage for the fine stage's input at its top as its load; a coarse stage that
// cannot drive it (a ladder of an impedance at or above it) is refused with both values.
std::unique_ptr<Network> designCoarse(const CascadeInputs& inputs, long double fineInputOhm) {
    // The load given to the coarse stage is not something the user entered but the fine stage's
    // computed input impedance. An error at the load field would point to the wrong input, so it
    // is reworded and moved to the coarse impedance. Errors at other fields pass through
    // unchanged.
    try {
        return designStage(Stage::Coarse, inputs.coarse,
                           {loadOf(fineInputOhm), inputs.surroundings.sourceOhm});
    } catch (const StageError& error) {
        if (error.field() != fieldKey(Field::Load)) {
            throw;
        }
        throw StageError(Stage::Coarse, kImpedanceParameter,
                         "the coarse stage's impedance of " +
                             ohmText(inputs.coarse.inputs.parameters.decimal(kImpedanceParameter)) +
                             " must be below its load, the fine stage's input impedance of " +
                             ohmText(fineInputOhm) + " at its top");
    }
}

// The coarse stage's output impedance at its top, with its output open and the source included.
// This is what the fine stage sees as its source, and it is taken from the standard values, not
// the ideal ones.
long double theveninOhm(const Network& coarse, long double sourceOhm) {
    return coarse.evaluate(top(coarse), coarse.standardOhm(), {std::nullopt, sourceOhm}).outputOhm;
}

// The fine stage's input impedance at its top, from its standard values. The coarse stage is
// designed for this one figure, although the input impedance may differ at other fine positions;
// evaluate() works with the actual one for each position.
long double topInputOhm(const Network& fine, const Surroundings& surroundings) {
    return fine.evaluate(top(fine), fine.standardOhm(), surroundings).inputOhm;
}

void checkCombinedCount(const Network& coarse, const Network& fine) {
    // The counts multiply, since each coarse position is combined with each fine one: 6 coarse and
    // 10 fine positions make 60. The limit is checked before the Cascade builds its grid.
    const std::size_t combined = coarse.positionCount() * fine.positionCount();
    if (combined > kMaxCascadePositions) {
        throw StageError(Stage::Coarse, Field::Law,
                         "a coarse stage of " + std::to_string(coarse.positionCount()) +
                             " positions and a fine stage of " +
                             std::to_string(fine.positionCount()) + " make " +
                             std::to_string(combined) + " combined positions, more than the " +
                             std::to_string(kMaxCascadePositions) + " a cascade may have");
    }
}

} // namespace

std::string_view stageName(Stage stage) {
    return stage == Stage::Coarse ? "coarse" : "fine";
}

Cascade::Cascade(std::unique_ptr<Network> coarse, std::unique_ptr<Network> fine, int rounds,
                 bool settled, std::vector<std::string> designNotes)
    : m_coarse(std::move(coarse)), m_fine(std::move(fine)), m_rounds(rounds), m_settled(settled),
      m_designNotes(std::move(designNotes)) {
    // Each part named with its stage, as the circuits name them: the sheets of a matching and
    // the check sheet tell the two stages' "R1" apart.
    for (const Stage stage : {Stage::Coarse, Stage::Fine}) {
        // Each part is copied, so the stages keep their own short names. The coarse parts come
        // first and the fine parts follow; stageOf(), coarseValues(), fineValues(), uses() and
        // circuit() rely on that order.
        for (Part part : this->stage(stage).parts()) {
            part.name = stageNamed(part.name, stage);
            m_parts.push_back(std::move(part));
        }
    }
    const std::size_t fineCount = m_fine->positionCount();
    // The grid is first filled row by row, the fine position changing fastest, and then sorted by
    // attenuation. For coarse steps of 20, 10, 0 dB and fine steps of 10, 0 dB the sums are 30,
    // 20, 20, 10, 10, 0.
    for (std::size_t i = 0; i < m_coarse->positionCount(); ++i) {
        for (std::size_t j = 0; j < fineCount; ++j) {
            m_grid.push_back({i, j});
        }
    }
    const auto law = [&](const GridPosition& p) {
        return m_coarse->lawDb(p.coarse) + m_fine->lawDb(p.fine);
    };
    // Deepest first; equal attenuations in the order of the grid.
    std::ranges::stable_sort(m_grid, [&](const GridPosition& a, const GridPosition& b) {
        // The margin keeps rounding in the sums from ordering equal targets. With coarse 20, 10, 0
        // dB and fine 10, 0 dB, the pair 20 + 0 stays ahead of 10 + 10, as in the grid.
        return law(a) > law(b) + kSameDb;
    });
    // The inverse of m_grid: from a pair of stage positions to its place in the sorted order. With
    // 2 fine positions, the pair (1, 0) is looked up at index 1 * 2 + 0 = 2.
    m_combined.resize(m_grid.size());
    for (std::size_t p = 0; p < m_grid.size(); ++p) {
        m_combined[m_grid[p].coarse * fineCount + m_grid[p].fine] = p;
    }
}

const Network& Cascade::stage(Stage stage) const {
    return stage == Stage::Coarse ? *m_coarse : *m_fine;
}

Stage Cascade::stageOf(std::size_t part) const {
    // Works because the coarse parts come first in parts(): with 12 coarse parts, index 11 is the
    // last coarse part and index 12 the first fine one.
    return part < m_coarse->parts().size() ? Stage::Coarse : Stage::Fine;
}

std::size_t Cascade::combinedPosition(std::size_t coarse, std::size_t fine) const {
    // Only the joint index is checked, so each position must be within its own stage. With 10 fine
    // positions, the pair (0, 10) would read the entry of (1, 0).
    return m_combined.at(coarse * m_fine->positionCount() + fine);
}

std::span<const long double> Cascade::coarseValues(std::span<const long double> partOhm) const {
    // A view into the caller's values, not a copy, so those must outlive it. They have to be in
    // the order of parts().
    return partOhm.first(m_coarse->parts().size());
}

std::span<const long double> Cascade::fineValues(std::span<const long double> partOhm) const {
    return partOhm.subspan(m_coarse->parts().size());
}

long double Cascade::lawDb(std::size_t position) const {
    const GridPosition& p = m_grid.at(position);
    return m_coarse->lawDb(p.coarse) + m_fine->lawDb(p.fine);
}

long double Cascade::referenceDb(const Surroundings& surroundings) const {
    // The grid is sorted deepest first, so its last position is the least attenuated one. Its
    // level with the standard values is the reference.
    return evaluate(m_grid.size() - 1, standardOhm(), surroundings).actualDb;
}

Level Cascade::evaluate(std::size_t position, std::span<const long double> partOhm,
                        const Surroundings& surroundings) const {
    const FloatEnvironmentScope environment;
    const GridPosition& p = m_grid.at(position);
    const std::span<const long double> coarseOhm = coarseValues(partOhm);
    // The coarse stage is solved first with its output open, which gives its open level and the
    // output impedance that the fine stage needs as its source.
    const Level thevenin =
        m_coarse->evaluate(p.coarse, coarseOhm, {std::nullopt, surroundings.sourceOhm});
    // The loss from the fine stage loading the coarse one is counted here, through the source
    // impedance. An open coarse gain of 0.5 behind 5 kΩ, into a fine input of 45 kΩ, is reduced by
    // 45 / 50 = 0.9 within the fine stage's level.
    const Level fine =
        m_fine->evaluate(p.fine, fineValues(partOhm), {surroundings.loadOhm, thevenin.outputOhm});
    // The coarse stage is solved again with the fine stage as its load, for the input impedance
    // alone. Its loaded level is left out of the sum below, as the loading would otherwise count
    // twice.
    const Level loaded =
        m_coarse->evaluate(p.coarse, coarseOhm, {loadOf(fine.inputOhm), surroundings.sourceOhm});
    return {thevenin.actualDb + fine.actualDb, fine.outputOhm, loaded.inputOhm};
}

std::vector<Level> Cascade::levels(std::span<const long double> partOhm,
                                   const Surroundings& surroundings) const {
    const FloatEnvironmentScope environment;
    const std::span<const long double> coarseOhm = coarseValues(partOhm);
    // The same three steps as evaluate(), with less repeated work: the open coarse stage is solved
    // once for all its positions, and the fine stage once per coarse position rather than once per
    // pair.
    const std::vector<Level> thevenin =
        m_coarse->levels(coarseOhm, {std::nullopt, surroundings.sourceOhm});
    std::vector<Level> levels(m_grid.size());
    for (std::size_t i = 0; i < thevenin.size(); ++i) {
        const std::vector<Level> fine =
            m_fine->levels(fineValues(partOhm), {surroundings.loadOhm, thevenin[i].outputOhm});
        for (std::size_t j = 0; j < fine.size(); ++j) {
            const Level loaded = m_coarse->evaluate(
                i, coarseOhm, {loadOf(fine[j].inputOhm), surroundings.sourceOhm});
            // The loops run in the order of the grid before sorting, so each result is put in its
            // place through combinedPosition(). Appending them would give the wrong order.
            levels[combinedPosition(i, j)] = {thevenin[i].actualDb + fine[j].actualDb,
                                              fine[j].outputOhm, loaded.inputOhm};
        }
    }
    return levels;
}

void Cascade::gains(std::span<const double> partOhm, const Surroundings& surroundings,
                    std::span<double> gains) const {
    // Buffers of each thread's own, kept from one trial to the next.
    thread_local std::vector<double> coarseGains;
    thread_local std::vector<double> theveninOhm;
    thread_local std::vector<double> fineGains;
    const std::size_t coarseParts = m_coarse->parts().size();
    const std::span<const double> coarseOhm = partOhm.first(coarseParts);
    const Surroundings open{std::nullopt, surroundings.sourceOhm};
    // The buffers may still have the sizes of another cascade used on this thread. They are
    // resized on each call, and their old contents are overwritten before they are read.
    coarseGains.resize(m_coarse->positionCount());
    theveninOhm.resize(m_coarse->positionCount());
    fineGains.resize(m_fine->positionCount());
    // The coarse gains and output impedances must come from the same open circuit. The loading is
    // then left to the fine stage's gains, as in evaluate().
    m_coarse->gains(coarseOhm, open, coarseGains);
    m_coarse->outputOhms(coarseOhm, open, theveninOhm);
    for (std::size_t i = 0; i < coarseGains.size(); ++i) {
        m_fine->gains(partOhm.subspan(coarseParts), {surroundings.loadOhm, theveninOhm[i]},
                      fineGains);
        for (std::size_t j = 0; j < fineGains.size(); ++j) {
            // These are linear factors, so they multiply where evaluate() adds decibels: 0.5 * 0.1
            // = 0.05, the same as -6.02 dB and -20 dB making -26.02 dB.
            gains[combinedPosition(i, j)] = coarseGains[i] * fineGains[j];
        }
    }
}

void Cascade::uses(std::size_t position, std::span<Use> uses) const {
    const GridPosition& p = m_grid.at(position);
    const std::size_t coarseParts = m_coarse->parts().size();
    // Each stage fills its own stretch of the caller's span, which must therefore have one entry
    // for each part of the cascade.
    m_coarse->uses(p.coarse, uses.first(coarseParts));
    m_fine->uses(p.fine, uses.subspan(coarseParts));
}

std::vector<CircuitElement> Cascade::circuit(std::size_t position) const {
    const GridPosition& p = m_grid.at(position);
    std::vector<CircuitElement> elements;
    const auto add = [&](const Network& network, std::size_t stagePosition, Stage stage,
                         std::size_t firstPart) {
        for (CircuitElement element : network.circuit(stagePosition)) {
            element.name = stageNamed(element.name, stage);
            element.from = cascadeNode(element.from, stage);
            element.to = cascadeNode(element.to, stage);
            // A stage counts its parts from 0, so the fine stage's indices are moved past the
            // coarse ones: with 12 coarse parts, its part 3 becomes 15. An element that is no part
            // has no index to move.
            if (element.part) {
                *element.part += firstPart;
            }
            elements.push_back(std::move(element));
        }
    };
    add(*m_coarse, p.coarse, Stage::Coarse, 0);
    add(*m_fine, p.fine, Stage::Fine, m_coarse->parts().size());
    return elements;
}

std::string Cascade::checkedSetting(std::size_t position) const {
    const GridPosition& p = m_grid.at(position);
    // The setting is given as the two switch positions in each stage's own numbering, since a
    // combined position alone does not tell how to set the switches.
    return "coarse " + std::to_string(m_coarse->positionNumber(p.coarse)) + ", fine " +
           std::to_string(m_fine->positionNumber(p.fine));
}

std::vector<std::string> Cascade::notes() const {
    std::vector<std::string> notes{"The two stages were designed for each other in " +
                                   std::to_string(m_rounds) +
                                   (m_rounds == 1 ? " round" : " rounds") +
                                   (m_settled ? ", the last changing no standard value."
                                              : "; the last still changed a standard value.")};
    notes.insert(notes.end(), m_designNotes.begin(), m_designNotes.end());
    for (const Stage stage : {Stage::Coarse, Stage::Fine}) {
        std::string prefix = stageText(stage) + ": ";
        // The prefix begins a note of its own here, so "the fine stage: " becomes "The fine stage:
        // ".
        prefix[0] = 'T';
        for (const std::string& note : this->stage(stage).notes()) {
            notes.push_back(prefix + note);
        }
    }
    return notes;
}

std::unique_ptr<Cascade> designCascade(const CascadeInputs& inputs) {
    checkStage(Stage::Coarse, inputs.coarse);
    checkStage(Stage::Fine, inputs.fine);
    const std::optional<long double> load = inputs.surroundings.loadOhm;
    const long double source = inputs.surroundings.sourceOhm;
    // Each stage needs a figure of the other: the fine stage the coarse output impedance, the
    // coarse stage the fine input impedance. The circle is opened by designing the fine stage as
    // if the source drove it directly; the rounds below then correct this.
    std::unique_ptr<Network> fine = designStage(Stage::Fine, inputs.fine, {load, source});
    std::unique_ptr<Network> coarse = designCoarse(inputs, topInputOhm(*fine, {load, source}));
    checkCombinedCount(*coarse, *fine);
    int rounds = 1;
    bool settled = false;
    // The first round has nothing to be compared with, so settling takes at least a second one.
    // The count includes the round that confirms: values reached in round 2 and repeated in round
    // 3 are reported as 3 rounds. At the limit the last design is kept, and notes() says that it
    // had not settled.
    while (!settled && rounds < kMaxCascadeRounds) {
        const long double thevenin = theveninOhm(*coarse, source);
        std::unique_ptr<Network> nextFine = designStage(Stage::Fine, inputs.fine, {load, thevenin});
        std::unique_ptr<Network> nextCoarse =
            designCoarse(inputs, topInputOhm(*nextFine, {load, thevenin}));
        // Both stages must repeat their standard values. Equal values give equal impedances, so a
        // further round would change nothing. The comparison has to come before the moves below,
        // which replace the previous round's networks.
        settled = nextFine->standardOhm() == fine->standardOhm() &&
                  nextCoarse->standardOhm() == coarse->standardOhm();
        fine = std::move(nextFine);
        coarse = std::move(nextCoarse);
        ++rounds;
    }
    std::vector<std::string> notes;
    // The series chain is the kind designed from a total, by the recalculation, for its load.
    const long double thevenin = theveninOhm(*coarse, source);
    // The impedance is that of the final coarse stage. When it is zero the chain has neglected
    // nothing, and no note is needed.
    if (inputs.fine.kind->uses(Field::Total) && thevenin > 0) {
        notes.push_back("The fine series chain is designed for its load alone, as a series "
                        "chain always is: the coarse stage's output impedance of " +
                        ohmText(thevenin) + " at its top is not allowed for.");
    }
    return std::make_unique<Cascade>(std::move(coarse), std::move(fine), rounds, settled,
                                     std::move(notes));
}

namespace {

// The smallest step between two neighbouring positions of a stage's law.
long double finestStepDb(const Network& network) {
    // The result stays infinite for a stage with a single position, which has no step. The
    // differences are positive because the law falls as the position rises.
    long double finest = std::numeric_limits<long double>::infinity();
    for (std::size_t p = 0; p + 1 < network.positionCount(); ++p) {
        finest = std::min(finest, network.lawDb(p) - network.lawDb(p + 1));
    }
    return finest;
}

// The first position whose level lies above that of the next position of a higher target.
std::optional<std::size_t> firstNotMonotonic(const Cascade& cascade,
                                             const NetworkAnalysis& analysis) {
    const std::vector<PositionFigures>& positions = analysis.positions;
    for (std::size_t p = 0; p + 1 < positions.size(); ++p) {
        std::size_t next = p + 1;
        // Combined positions of equal target are passed over, as their order says nothing about
        // which should be louder. For targets of 20, 20 and 18 dB, position 0 is compared with
        // position 2.
        while (next < positions.size() && cascade.lawDb(p) - cascade.lawDb(next) <= kSameDb) {
            ++next;
        }
        if (next < positions.size() &&
            positions[p].level.actualDb > positions[next].level.actualDb) {
            return p;
        }
    }
    return std::nullopt;
}

// Each seam's step (the coarse stage's step less the fine stage's whole range) against the fine
// step: the largest difference in size.
void addSeams(const Cascade& cascade, CascadeSummary& summary) {
    const Network& coarse = cascade.coarse();
    // Position 0 is the deepest, so its attenuation is the whole fine range down from 0 dB.
    const long double fineRange = cascade.fine().lawDb(0);
    for (std::size_t i = 0; i + 1 < coarse.positionCount(); ++i) {
        // At a seam the coarse switch moves one step while the fine one goes from end to end. With
        // coarse steps of 20 dB and fine steps of 2 dB, a fine range of 18 dB leaves a seam of 2
        // dB, which is even. A range of 20 dB gives 0, off by -2, an overlap; 16 dB gives 4, off
        // by +2, a gap.
        const long double seam = coarse.lawDb(i) - coarse.lawDb(i + 1) - fineRange;
        const long double off = seam - summary.fineStepDb;
        if (std::fabs(off) > std::fabs(summary.worstSeamDb)) {
            summary.worstSeamDb = off;
        }
    }
    // A difference within the margin is rounding, so it is set to exactly zero and the seams keep
    // their initial state.
    if (std::fabs(summary.worstSeamDb) > kSameDb) {
        summary.seams = summary.worstSeamDb < 0 ? Seams::Overlap : Seams::Gaps;
    } else {
        summary.worstSeamDb = 0;
    }
}

long double worstInteractionDb(const Cascade& cascade, const NetworkAnalysis& analysis) {
    const std::size_t coarseTop = top(cascade.coarse());
    const std::size_t fineTop = top(cascade.fine());
    const auto level = [&](std::size_t i, std::size_t j) {
        return analysis.positions[cascade.combinedPosition(i, j)].level.actualDb;
    };
    long double worst = 0;
    for (std::size_t i = 0; i < coarseTop; ++i) {
        for (std::size_t j = 0; j < fineTop; ++j) {
            // If the stages did not affect each other, their changes from the top would add up and
            // this would be zero. For levels of -30.5 dB at the pair, -20 and -10 dB with one
            // stage at its top, and 0 dB with both, it is -30.5 + 20 + 10 + 0 = -0.5 dB. Pairs
            // with a stage at its top cancel by themselves, so the loops leave them out.
            const long double interaction =
                level(i, j) - level(i, fineTop) - level(coarseTop, j) + level(coarseTop, fineTop);
            if (std::fabs(interaction) > std::fabs(worst)) {
                worst = interaction;
            }
        }
    }
    return worst;
}

} // namespace

CascadeSummary summariseCascade(const Cascade& cascade, const NetworkAnalysis& analysis) {
    const FloatEnvironmentScope environment;
    CascadeSummary summary;
    const std::vector<PositionFigures>& positions = analysis.positions;
    summary.positions = positions.size();
    // The first and last positions are read below, which needs at least one position.
    if (positions.empty()) {
        return summary;
    }
    summary.highestTargetDb = positions.back().targetDb;
    summary.lowestTargetDb = positions.front().targetDb;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        // Sizes are compared but the signed deviation is stored, so the summary tells too loud
        // from too quiet. Of equal sizes the first position is kept.
        if (std::fabs(positions[p].deviationDb) > std::fabs(summary.maxDeviationDb)) {
            summary.maxDeviationDb = positions[p].deviationDb;
            summary.maxDeviationPosition = p;
        }
    }
    summary.firstNotMonotonic = firstNotMonotonic(cascade, analysis);
    // The fine step has to be set before addSeams(), which measures each seam against it.
    summary.fineStepDb = finestStepDb(cascade.fine());
    addSeams(cascade, summary);
    summary.worstInteractionDb = worstInteractionDb(cascade, analysis);
    return summary;
}

PartsComparison compareParts(const CascadeInputs& inputs, const Cascade& cascade) {
    const FloatEnvironmentScope environment;
    PartsComparison comparison;
    comparison.kindTitle = std::string(inputs.fine.kind->title());
    comparison.coarsePositions = cascade.coarse().positionCount();
    comparison.finePositions = cascade.fine().positionCount();
    comparison.cascadeResistors = cascade.physicalOhm().size();
    const long double step = finestStepDb(cascade.fine());
    const long double range = cascade.lawDb(0);
    // One switch covering the cascade's whole range at the fine stage's step: 60 dB in steps of 1
    // dB takes 61 positions, both ends counted. Rounding to the nearest whole number keeps a
    // quotient such as 59.9999 from losing a position.
    comparison.singlePositions = static_cast<std::size_t>(std::llround(range / step)) + 1;
    // Above the limit no single switch is designed, and the comparison goes back with its position
    // count but no resistor count.
    if (comparison.singlePositions > kMaxCascadePositions) {
        return comparison;
    }
    std::vector<long double> taps(comparison.singlePositions);
    for (std::size_t k = 0; k < taps.size(); ++k) {
        taps[k] = static_cast<long double>(k) * step;
    }
    // The single switch takes the fine stage's kind and remaining parameters, but the law, load
    // and source of the whole cascade, so that both solutions do the same job.
    NetworkInputs single = inputs.fine.inputs;
    single.common.law = TapLaw{taps};
    single.common.loadOhm = inputs.surroundings.loadOhm;
    single.parameters.set(kSourceParameter, inputs.surroundings.sourceOhm);
    try {
        const std::unique_ptr<Network> network = inputs.fine.kind->design(single);
        if (network->complete()) {
            comparison.singleResistors = network->physicalOhm().size();
        }
    } catch (const InputError&) {
        // The kind cannot build it as one switch: the comparison gives its positions alone.
    }
    return comparison;
}

std::string stageKindNames() {
    std::string names;
    for (const Kind* kind : kinds()) {
        // The same test as in checkStage(), so the list names the kinds that it accepts as a
        // stage. The two must be changed together.
        if (kind->uses(Field::Law)) {
            names += names.empty() ? "" : ", ";
            names += kind->name();
        }
    }
    return names;
}

} // namespace stepatt::network
