// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_analysis.h"

#include "calc/design/balanced_texts.h"
#include "calc/design/relay_codes.h"
#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/network/shared_parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace stepatt::design {
namespace {

PositionRow positionRow(const ChainRow& step) {
    PositionRow row;
    row.position = step.step + 1;
    row.step = step.step;
    row.desiredOhm = step.desiredOhm;
    row.standardOhm = step.standardOhm;
    row.errorPercent = step.errorPercent;
    row.targetDb = step.targetDb;
    row.tapDb = step.tapDb;
    return row;
}

// Why each part of the network (as parts() lists them) cannot be bought; none for one that can.
std::vector<std::optional<PartFault>> partFaults(const network::Network& network,
                                                 const UnbuyableParts& unbuyable) {
    // The unbuyable list holds just the faulty parts, so the name ties a part to its fault.
    // emplace keeps the first fault when a name comes twice.
    std::map<std::string, PartFault> byName;
    for (const UnbuyablePart& part : unbuyable.parts) {
        byName.emplace(part.name, part.fault);
    }
    std::vector<std::optional<PartFault>> faults;
    faults.reserve(network.parts().size());
    // One entry per part in the order of parts(), good parts included, so that an index into
    // parts() also finds the fault; addArmFaults and showCodes depend on this.
    for (const network::Part& part : network.parts()) {
        const auto found = byName.find(part.name);
        faults.push_back(found == byName.end() ? std::nullopt : std::optional(found->second));
    }
    return faults;
}

// The two-part value whose result `ohm` is, among the parts at the row's position (or those
// every position shares) in `arm`; none for a single value.
std::optional<network::Part> pairOf(const network::Network& network, int position, network::Arm arm,
                                    long double ohm) {
    for (const network::Part& part : network.parts()) {
        if (part.combination != Combination::Single && part.arm == arm &&
            (part.position == position || part.position == 0) && part.standardOhm == ohm) {
            return part;
        }
    }
    return std::nullopt;
}

// The pairs the row's values are made of: the series chain's resistor, each arm that is a part.
void addPairs(PositionRow& row, const network::Network& network) {
    const auto index = static_cast<std::size_t>(row.step);
    if (index < network.parts().size() && network.parts()[index].standardOhm == row.standardOhm &&
        network.parts()[index].combination != Combination::Single) {
        row.standardPair = network.parts()[index];
    }
    if (row.seriesOhm) {
        row.seriesPair = pairOf(network, row.position, network::Arm::Series, *row.seriesOhm);
    }
    if (row.shuntOhm) {
        row.shuntPair = pairOf(network, row.position, network::Arm::Shunt, *row.shuntOhm);
    }
}

// The columns that need the finished network: what the builder measures and the impedances,
// the arms, the noise, and with a tolerance the worst case.
void addFigures(PositionRow& row, const network::PositionFigures& figures,
                const network::Network& network) {
    const auto index = static_cast<std::size_t>(row.step);
    row.targetDb = figures.targetDb;
    row.actualDb = figures.level.actualDb;
    row.deviationDb = figures.deviationDb;
    row.outputOhm = figures.level.outputOhm;
    row.inputOhm = figures.level.inputOhm;
    row.seriesOhm = network.armOhm(index, network::Arm::Series);
    row.shuntOhm = network.armOhm(index, network::Arm::Shunt);
    addPairs(row, network);
    row.noiseUv = figures.noiseUv;
    row.rolloffHz = figures.rolloffHz;
    if (figures.worst) {
        row.worstLowDb = figures.worst->lowDb;
        row.worstHighDb = figures.worst->highDb;
    }
    row.matching = figures.matching;
}

// The faults of the parts in the row's arms.
void addArmFaults(PositionRow& row, const network::Network& network,
                  const std::vector<std::optional<PartFault>>& faults) {
    // One entry per part, which uses() fills with the arm the part serves in at this position.
    std::vector<network::Use> uses(network.parts().size());
    network.uses(static_cast<std::size_t>(row.step), uses);
    for (std::size_t part = 0; part < uses.size(); ++part) {
        if (!faults[part]) {
            continue;
        }
        // The first faulty part in the network's order gives the arm its fault; later ones in the
        // same arm are passed over, as a row holds one reason per arm.
        if (uses[part] == network::Use::Series && !row.seriesFault) {
            row.seriesFault = faults[part];
        } else if (uses[part] == network::Use::Shunt && !row.shuntFault) {
            row.shuntFault = faults[part];
        }
    }
}

void markUnfinished(PositionRow& row) {
    // NaN marks a figure as not there; the default of 0 would read as a real level or impedance.
    const long double none = std::numeric_limits<long double>::quiet_NaN();
    row.actualDb = row.deviationDb = row.outputOhm = row.inputOhm = none;
}

// The rows of a network designed resistor by resistor: one per resistor its run delivered,
// with its tap's figures.
std::vector<PositionRow> resistorRows(const network::Network& network,
                                      const network::ResistorRun& run,
                                      const std::vector<network::PositionFigures>& positions,
                                      const std::vector<std::optional<PartFault>>& faults) {
    std::vector<PositionRow> rows;
    rows.reserve(run.rows.size());
    for (const ChainRow& step : run.rows) {
        PositionRow row = positionRow(step);
        const auto index = static_cast<std::size_t>(step.step);
        if (index < positions.size()) {
            addFigures(row, positions[index], network);
            row.targetDb = step.targetDb;
        } else {
            markUnfinished(row);
        }
        if (index < faults.size()) {
            row.partFault = faults[index];
        }
        rows.push_back(row);
    }
    return rows;
}

// Any other kind's rows: one per position.
std::vector<PositionRow> networkRows(const network::Network& network,
                                     const std::vector<network::PositionFigures>& positions,
                                     const std::vector<std::optional<PartFault>>& faults) {
    const long double none = std::numeric_limits<long double>::quiet_NaN();
    std::vector<PositionRow> rows;
    rows.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        PositionRow row;
        row.position = static_cast<int>(network.positionNumber(i));
        // Must come before addFigures and addArmFaults, which both use the step as their index.
        row.step = static_cast<int>(i);
        // These columns describe the resistor below a tap, which only the series chain's table
        // has.
        row.desiredOhm = row.standardOhm = row.errorPercent = row.tapDb = none;
        addFigures(row, positions[i], network);
        addArmFaults(row, network, faults);
        rows.push_back(row);
    }
    return rows;
}

// The sections a network switched by a relay per section hands over.
network::SwitchedSections switchedSectionsOf(const network::Network& network) {
    std::optional<network::SwitchedSections> sections = network.switchedSections();
    if (!sections) {
        throw std::logic_error("a table of codes needs a network of switched sections");
    }
    return std::move(*sections);
}

// The sections' tab: each section and the termination, with why a part cannot be bought.
void showSections(DesignAnalysis& analysis, const network::SwitchedSections& sections,
                  const std::vector<std::optional<PartFault>>& faults) {
    const std::vector<network::Part>& parts = analysis.worked.network->parts();
    const auto partOf = [&](std::size_t index) { return SectionPart{parts[index], faults[index]}; };
    analysis.sections.clear();
    int number = 0;
    for (const network::SwitchedSection& section : sections.sections) {
        analysis.sections.push_back(
            {++number, section.db, partOf(section.seriesPart), partOf(section.shuntPart)});
    }
    analysis.termination = partOf(sections.terminationPart);
}

// A table of codes: each one's mask and step, and what the summary says of the codes.
void showCodes(DesignAnalysis& analysis, const network::SwitchedSections& sections) {
    const std::vector<network::PositionFigures>& codes = analysis.worked.analysis.positions;
    const CodeSteps steps = codeSteps(codes);
    const auto count = static_cast<int>(sections.sections.size());
    for (PositionRow& row : analysis.rows) {
        const auto code = static_cast<std::size_t>(row.step);
        row.mask = binaryMask(code, count);
        row.maskHex = hexMask(code, count);
        row.stepDb = steps.stepDb[code];
        row.monotonic = steps.monotonic[code];
    }
    const RelaySummary relaySummary = design::relaySummary(codes, steps);
    DesignSummary& summary = analysis.summary;
    summary.worstPosition = static_cast<long long>(relaySummary.worstCode);
    StepRange range{relaySummary.smallestStepDb, relaySummary.largestStepDb, {}};
    for (const std::size_t code : relaySummary.nonMonotonic) {
        range.nonMonotonic.push_back(static_cast<long long>(code));
    }
    summary.steps = std::move(range);
}

// A balanced design's figures of each row: its common-mode gain and the Monte Carlo's CMRR.
void showBalanced(const WorkedDesign& worked, std::vector<PositionRow>& rows) {
    if (!worked.balanced) {
        return;
    }
    const std::vector<network::BalancedLevel> levels = balancedFigures(worked);
    const std::vector<TapTolerance>& taps = worked.analysis.tolerance;
    for (PositionRow& row : rows) {
        const auto index = static_cast<std::size_t>(row.step);
        if (index < levels.size()) {
            row.commonModeDb = levels[index].commonModeDb;
        }
        if (index < taps.size()) {
            row.cmrrP95Db = taps[index].cmrrP95Db;
        }
    }
}

// The rows and the summary from the pipeline's network and analysis.
void showWorked(DesignAnalysis& analysis) {
    const WorkedDesign& worked = analysis.worked;
    // A balanced design's rows are its kind's, a leg's or the H form's equivalent, with the
    // differential figures.
    const network::Network& network = worked.kindNetwork();
    const std::vector<network::PositionFigures>& positions = worked.analysis.positions;
    const std::vector<std::optional<PartFault>> faults = partFaults(network, worked.unbuyable);
    const std::optional<network::ResistorRun> run = network.resistorRun();
    if (worked.kind->table == PositionTable::Resistors && !run) {
        throw std::logic_error(
            "a table of resistors needs a network designed resistor by resistor");
    }
    analysis.rows = worked.kind->table == PositionTable::Resistors
                        ? resistorRows(network, *run, positions, faults)
                        : networkRows(network, positions, faults);
    showBalanced(worked, analysis.rows);
    const network::NetworkSummary& summary = worked.analysis.summary;
    analysis.summary = {};
    if (run) {
        analysis.summary.maxErrorPercent = run->maxErrorPercent;
        analysis.summary.factTotalOhm = run->factTotalOhm;
    }
    analysis.summary.maxDeviationDb = summary.maxDeviationDb;
    analysis.summary.maxOutputOhm = summary.maxOutputOhm;
    analysis.summary.worstBelowDb = summary.worstBelowDb;
    analysis.summary.worstAboveDb = summary.worstAboveDb;
    analysis.summary.worstMatchDb = summary.worstMatchDb;
    analysis.summary.unbuyable = worked.unbuyable;
    if (!positions.empty() && summary.referenceDb != 0) {
        analysis.summary.insertionLossDb = 0 - summary.referenceDb;
    }
    if (!positions.empty() && worked.kind->networkKind.takes(network::kImpedanceParameter)) {
        analysis.summary.minInputOhm = summary.minInputOhm;
        analysis.summary.maxInputOhm = summary.maxInputOhm;
    }
    analysis.summary.notes = network.notes();
    if (!network.complete()) {
        return;
    }
    if (worked.kind->table == PositionTable::Codes) {
        showCodes(analysis, switchedSectionsOf(network));
    }
    if (worked.kind->extraTab == ExtraTab::Sections) {
        showSections(analysis, switchedSectionsOf(network), faults);
    }
}

// The coarse stage as a design of its own kind, for its inputs: the series and the two-part
// values the design's.
Design coarseStageDesign(const Design& design) {
    const CoarseStage& coarse = *design.coarse;
    Design stage = design;
    stage.coarse.reset();
    stage.kind = coarse.kind;
    stage.law = coarse.law;
    stage.totalKohm = coarse.totalKohm;
    stage.parameters.set(network::kImpedanceParameter, coarse.impedanceOhm);
    return stage;
}

// The cascade of the coarse stage in front of the design's kind, through the pipeline the
// report tool's --coarse runs.
void analyseCascade(DesignAnalysis& analysis, const DesignInputs& fine) {
    const Design& design = analysis.design;
    const DesignInputs coarse(coarseStageDesign(design));
    const CascadeRequest request{
        {{&designKindNamed(design.coarse->kind).networkKind, coarse.inputs()},
         {&analysis.kind->networkKind, fine.inputs()},
         {design.loadOhm, network::sourceOhmOf(fine.inputs())}},
        toleranceSettings(design),
        design.capacitancePf};
    try {
        analysis.cascade = workCascade(request);
    } catch (const network::StageError& error) {
        analysis.refusal = "The " + std::string(network::stageName(error.stage())) +
                           " stage: " + withFullStop(error.what());
    }
}

} // namespace

std::vector<Figure> positionFigures(const DesignKind& kind, const Design& design) {
    std::vector<Figure> figures(kind.columns.begin(), kind.columns.end());
    if (design.capacitancePf) {
        figures.push_back(Figure::Rolloff);
    }
    if (design.tolerancePercent) {
        figures.insert(figures.end(),
                       {Figure::WorstLow, Figure::WorstHigh, Figure::Spread, Figure::Match});
    }
    if (balancedInputs(design)) {
        figures.push_back(Figure::CmGain);
        if (design.tolerancePercent) {
            figures.push_back(Figure::Cmrr);
        }
    }
    return figures;
}

DesignAnalysis analyseDesign(const Design& design) {
    DesignAnalysis analysis;
    analysis.design = design;
    try {
        analysis.kind = &designKindNamed(design.kind);
    } catch (const UnknownKind& error) {
        analysis.refusal = withFullStop(error.what());
        return analysis;
    }
    analysis.figures = positionFigures(*analysis.kind, design);
    analysis.positionName = analysis.kind->positionName;
    const DesignInputs inputs(design);
    try {
        analysis.worked = workDesign(designRequest(design, inputs));
    } catch (const InputError& error) {
        analysis.refusal = withFullStop(error.what());
        return analysis;
    }
    showWorked(analysis);
    if (design.coarse && analysis.complete()) {
        analyseCascade(analysis, inputs);
        // The tables show one switch's positions: a cascade's combined ones have no table here
        // yet, and the fine stage's alone would read as the whole design's.
        if (analysis.cascade) {
            analysis.refusal = std::string(kCascadeNotTabled);
        }
    }
    return analysis;
}

// Needs an analysis that was not refused, since showWorked reads the network. The inner call is
// the pipeline's overload, which must store the taps before the rows are built again from them.
void addMatching(DesignAnalysis& analysis, std::vector<TapTolerance> taps) {
    addMatching(analysis.worked, std::move(taps));
    showWorked(analysis);
}

} // namespace stepatt::design
