// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/cascade_design.h"
#include "calc/design/chain_export.h"
#include "calc/design/design.h"
#include "calc/design/design_pipeline.h"
#include "calc/tolerance_analysis.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::design {

using network::MatchFigures;

// The figures the designer shows of each position of a design of `kind`, in the order of its
// table's columns: the kind's own, then the roll-off with a capacitance, the worst case and the
// Monte Carlo's figures with a tolerance.
std::vector<Figure> positionFigures(const DesignKind& kind, const Design& design);

// One position of the designed network; of the series chain also the resistor whose top tap it
// is (the columns without one are NaN for the other kinds).
struct PositionRow {
    int position = 0; // as the network numbers it: 1 at the most attenuation
    int step = 0;     // the report tool's step: 0 at the ground end (the index of the position)
    long double desiredOhm = 0;
    long double standardOhm = 0;
    long double errorPercent = 0;
    long double targetDb = 0;    // the law's level, negative below the top
    long double tapDb = 0;       // against the nominal total, as the report line gives it
    long double actualDb = 0;    // what the builder will measure, with the load
    long double deviationDb = 0; // actual - target
    long double outputOhm = 0;   // the impedance the load sees
    long double inputOhm = 0;    // what the source sees
    // The position's series and shunt arms as a builder wires them (0 a wire, none open).
    std::optional<long double> seriesOhm;
    std::optional<long double> shuntOhm;
    long double noiseUv = 0;
    std::optional<long double> rolloffHz;
    // With a tolerance: the tap's lowest and highest attenuation with every resistor anywhere
    // in its band, and the Monte Carlo's figures once they have come in.
    std::optional<long double> worstLowDb;
    std::optional<long double> worstHighDb;
    std::optional<MatchFigures> matching;
    // Of a balanced design: the common-mode gain to the outputs, and the Monte Carlo's CMRR
    // that 95 % of builds exceed (infinite where none turns common mode into signal).
    std::optional<long double> commonModeDb;
    std::optional<long double> cmrrP95Db;
    // Of a relay's code: the mask, the step from the code before (none for code 0) and whether
    // the level fell there as it should.
    std::string mask;
    std::string maskHex;
    std::optional<long double> stepDb;
    bool monotonic = true;
    // Why a part of the row cannot be bought: its own resistor (the series chain's), a part of
    // its series arm, of its shunt arm; none where every part can be bought.
    std::optional<PartFault> partFault;
    std::optional<PartFault> seriesFault;
    std::optional<PartFault> shuntFault;
    // Where the resistor's own value or an arm's is two parts: that part, for the tables to
    // show both; none for a single value.
    std::optional<network::Part> standardPair;
    std::optional<network::Part> seriesPair;
    std::optional<network::Part> shuntPair;
};

// A part of a relay's section table, and why it cannot be bought.
struct SectionPart {
    network::Part part;
    std::optional<PartFault> fault;
};

// One section of a relay attenuator, from the input end (the finest first).
struct SectionRow {
    int section = 0; // from 1
    long double db = 0;
    SectionPart series;
    SectionPart shunt;
};

// The steps between codes: their range in size, and the codes whose level does not fall.
struct StepRange {
    long double smallestDb = 0;
    long double largestDb = 0;
    std::vector<long long> nonMonotonic;
};

struct DesignSummary {
    long double maxErrorPercent = 0; // the largest resistor error, MaxError
    long double factTotalOhm = 0;    // the sum of the standard values
    long double maxDeviationDb = 0;  // the deviation largest in size, with its sign
    long double maxOutputOhm = 0;
    // With a tolerance: how far the worst case reaches below and above the actual attenuation
    // over all taps, and, once the Monte Carlo has come in, the worst channel match.
    std::optional<long double> worstBelowDb;
    std::optional<long double> worstAboveDb;
    std::optional<long double> worstMatchDb;
    UnbuyableParts unbuyable; // the parts no shop sells, with why and what would help
    // The top position's loss, where it has one.
    std::optional<long double> insertionLossDb;
    // Of a kind designed for an input impedance: the range its positions give.
    std::optional<long double> minInputOhm;
    std::optional<long double> maxInputOhm;
    // Of a relay: the code of the worst deviation and the steps between codes.
    std::optional<long long> worstPosition;
    std::optional<StepRange> steps;
    // What the builder must know beyond the values: how they were rounded (the search's worst
    // errors), what the switch must do. One sentence each.
    std::vector<std::string> notes;
};

// A design worked out: the pipeline's network and analysis, and the rows and the summary the
// designer shows, position 1 first.
// What a design with a coarse stage shows in place of the tables, which hold one switch's
// positions: the cascade is worked out (DesignAnalysis::cascade), its combined positions are
// tabled by the report tool.
inline constexpr std::string_view kCascadeNotTabled =
    "This design has a coarse stage in front: its combined positions are not tabled here; "
    "stepatt-report works the cascade out with --coarse and its options.";

struct DesignAnalysis {
    Design design;
    const DesignKind* kind = nullptr; // none for a kind not in the list of kinds
    WorkedDesign worked;
    std::vector<PositionRow> rows;
    std::vector<Figure> figures; // the rows' figures, in the order the table shows them
    std::string positionName;    // "position", "code"
    // The switched sections and their termination, for a kind with their tab; none otherwise.
    std::vector<SectionRow> sections;
    std::optional<SectionPart> termination;
    DesignSummary summary;
    std::string refusal; // why the kind could not design from the inputs, with its full stop
    // Of a design with a coarse stage: the cascade worked out, its combined positions and
    // summary (the rows above are the fine stage's own).
    std::optional<WorkedCascade> cascade;

    // False when the network could not be designed to its end (failure() says why).
    bool complete() const { return refusal.empty() && worked.complete(); }
    const std::string& failure() const { return refusal.empty() ? worked.failure() : refusal; }
    // Every part's standard value, as the network lists its parts.
    std::vector<long double> standardOhm() const {
        return worked.network ? worked.network->standardOhm() : std::vector<long double>();
    }
    bool awaitsMatching() const { return refusal.empty() && worked.awaitsMatching(); }
};

// The deterministic part of the analysis: every column but the Monte Carlo's. Cheap enough to
// run at every edit.
DesignAnalysis analyseDesign(const Design& design);

// Fills in the Monte Carlo's figures (one entry per resistor, ground end first, as it gives
// them) and the worst channel match.
void addMatching(DesignAnalysis& analysis, std::vector<TapTolerance> taps);

} // namespace stepatt::design
