// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/series_chain_texts.h"

#include "calc/design/tolerance_texts.h"
#include "calc/network/shared_parameters.h"
#include "calc/report_lines.h"
#include "calc/text/number_text.h"

#include <cmath>
#include <stdexcept>

namespace stepatt::design {
namespace {

// The rows and totals the network designed resistor by resistor hands over.
network::ResistorRun runOf(const WorkedDesign& design) {
    const std::optional<network::ResistorRun> run = design.network->resistorRun();
    if (!run) {
        // Reaching this is a mistake in the program, not in the user's input: a kind with another
        // sort of network was paired with these texts. The report, the CSV and the JSON all come
        // through here, so each of them throws.
        throw std::logic_error("the series chain's texts need a network of resistors in a row");
    }
    return *run;
}

class SeriesChainTexts final : public KindTexts {
public:
    std::string report(const ExportInputs& inputs, const WorkedDesign& design) const override {
        const network::ResistorRun run = runOf(design);
        // An incomplete design still reports its rows, but the null summary below keeps its error
        // and total out, and the worst case and insertion loss are skipped too.
        const bool complete = design.complete();
        const ReportSummary summary{run.maxErrorPercent, run.factTotalOhm};
        std::string text;
        for (const std::string& line : reportLines(run.rows, complete ? &summary : nullptr,
                                                   inputs.series, inputs.decimalMark)) {
            text += line + '\n';
        }
        // With positions present, the lines wait for the tolerance's figures. A design without
        // positions has none to wait for, so its lines are written at once, with 0.00 for a value
        // that is missing.
        if (design.tolerance && complete &&
            (!design.analysis.tolerance.empty() || design.analysis.positions.empty())) {
            text += worstCaseLines(design.analysis.summary, inputs.decimalMark);
        }
        if (inputs.given(network::kSourceParameter) && complete) {
            text += "Insertion loss: " +
                    FixedText(0 - design.analysis.summary.referenceDb, 3, inputs.decimalMark) +
                    " dB\n";
        }
        return text;
    }
    std::string csv(const ExportInputs& inputs, const WorkedDesign& design) const override {
        return chainCsv(chainExport(inputs, design));
    }
    std::string json(const ExportInputs& inputs, const WorkedDesign& design,
                     const std::optional<std::string>& error) const override {
        ChainExport out = chainExport(inputs, design);
        // The caller's error takes the place of the one chainExport() sets for an incomplete
        // design; without one, that failure stays.
        if (error) {
            out.error = error;
        }
        return chainJson(out);
    }
};

} // namespace

const KindTexts& seriesChainTexts() {
    static const SeriesChainTexts texts;
    return texts;
}

ChainExport chainExport(const ExportInputs& inputs, const WorkedDesign& design) {
    ChainExport out;
    // Assigns only the base part, which copies the inputs in one step. It must come before the
    // lines below, since the tolerance they complete arrives with it.
    static_cast<ExportInputs&>(out) = inputs;
    const network::ResistorRun run = runOf(design);
    out.rows.assign(run.rows.begin(), run.rows.end());
    // The rows above are exported either way; levels, totals and unbuyable parts only for a
    // complete design, and otherwise the failure stands in for them. The three lists grow
    // together, so the same index in each means the same position.
    if (design.complete()) {
        for (const network::PositionFigures& position : design.analysis.positions) {
            out.physics.push_back(position.level);
            out.noiseUv.push_back(position.noiseUv);
            out.rolloffHz.push_back(position.rolloffHz);
        }
        out.maxErrorPercent = run.maxErrorPercent;
        out.factTotalOhm = run.factTotalOhm;
        if (inputs.given(network::kSourceParameter)) {
            out.insertionLossDb = 0 - design.analysis.summary.referenceDb;
        }
        out.unbuyable = design.unbuyable;
    } else {
        out.error = design.failure();
    }
    if (out.tolerance) {
        out.tolerance->taps = design.analysis.tolerance;
    }
    return out;
}

} // namespace stepatt::design
