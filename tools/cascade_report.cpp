// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cascade_report.h"

#include "calc/design/cascade_texts.h"
#include "calc/design/double_figures.h"
#include "calc/design/extended_text.h"
#include "calc/design/network_texts.h"
#include "calc/float_faults.h"
#include "calc/matching/match_sheet.h"
#include "calc/matching/matching.h"
#include "calc/matching/measured_list.h"
#include "calc/network/physical_network.h"

#include <exception>
#include <tuple>

namespace stepatt::report {
namespace {

// The coarse stage's inputs from its options; its law points into `options`.
network::NetworkInputs coarseInputs(const Options& options) {
    const CoarseOptions& coarse = options.coarse;
    network::NetworkInputs inputs;
    RecalcInputs& common = inputs.common;
    // Absent for a kind that does not use a total, as checkCoarseFields ensures; totalOhm then
    // keeps its initial value.
    if (coarse.totalKohm) {
        // The decimal kilo-ohms times 1000, rounded once, as a design file's total.
        common.totalOhm =
            design::parseJsonNumber(design::shortestText(*coarse.totalKohm) + "e3").value_or(0);
    }
    // checkCoarseFields has made sure that one of the two laws is complete, so the optionals in
    // the else branch are set.
    if (coarse.taps) {
        common.law = TapLaw{*coarse.taps};
    } else {
        common.law = UniformLaw{*coarse.steps, *coarse.dbText};
    }
    // The coarse stage has no options of its own for the series, the decimal mark and the two-part
    // rule; it takes the command line's.
    common.series = options.series;
    common.decimalMark = options.decimalMark;
    if (coarse.impedanceOhm) {
        inputs.parameters.set(network::kImpedanceParameter, *coarse.impedanceOhm);
    }
    inputs.twoPart = options.twoPartRule();
    return inputs;
}

// Describes the coarse stage for the output writers, as coarseInputs describes it for the
// calculation. A new coarse option usually has to be carried over in both.
ExportInputs coarseExport(const Options& options, const network::NetworkInputs& inputs) {
    const CoarseOptions& coarse = options.coarse;
    ExportInputs out;
    out.kind = std::string(coarse.kind->name());
    out.series = std::string(options.series->name);
    // Taken from the worked inputs and not converted again, so the output states the very ohms the
    // calculation used.
    out.totalOhm = inputs.common.totalOhm;
    if (coarse.taps) {
        out.law = *coarse.taps;
    } else {
        out.law = ExportedUniformLaw{*coarse.steps, *coarse.dbText};
    }
    if (coarse.impedanceOhm) {
        out.parameters.set(network::kImpedanceParameter, *coarse.impedanceOhm);
    }
    out.decimalMark = options.decimalMark;
    return out;
}

// The option a stage's problem is with.
std::string optionOf(const Options& options, const network::StageError& error) {
    using network::Field;
    const bool coarse = error.stage() == network::Stage::Coarse;
    const std::string_view field = error.field();
    // Maps the field that a StageError names to the option the user typed for that stage. TOTAL
    // and STEPS are arguments without dashes.
    if (field == network::kImpedanceParameter.key) {
        return coarse ? "--coarse-impedance" : "--impedance";
    }
    if (field == network::fieldKey(Field::Total)) {
        return coarse ? "--coarse-total" : "TOTAL";
    }
    // The coarse stage has no load option, so a problem with its load is put down to its
    // impedance.
    if (field == network::fieldKey(Field::Load)) {
        return coarse ? "--coarse-impedance" : "--load";
    }
    // There is no coarse form of --mute, so the stage makes no difference here.
    if (field == network::kMuteParameter.key) {
        return "--mute";
    }
    // A field without an option of its own is blamed on the choice of kind.
    if (field != network::fieldKey(Field::Law)) {
        return coarse ? "--coarse" : "--kind";
    }
    // The law comes from one of two sets of options. For equal steps the message names the step
    // count, even if the dB text is the cause.
    if (coarse) {
        return options.coarse.taps ? "--coarse-taps" : "--coarse-steps";
    }
    return options.taps ? "--taps" : "STEPS";
}

// Turns the calculation's refusals into usage errors. A StageError carries its stage and field, so
// the exact option can be named; an InputError is put down to --coarse as a whole. Other
// exceptions pass through.
design::WorkedCascade workedCascade(const Options& options, const design::CascadeRequest& request) {
    try {
        return design::workCascade(request);
    } catch (const network::StageError& error) {
        throw UsageError{optionOf(options, error) + ": " + error.what()};
    } catch (const InputError& error) {
        throw UsageError{"--coarse: " + std::string(error.what())};
    }
}

// The combined position --spice names; the netlist's refusal as a UsageError.
std::size_t spicePosition(const Options& options, const design::WorkedCascade& worked) {
    const network::Cascade& cascade = *worked.cascade;
    // Set whenever the output is the netlist: checkCascadeOutputs refuses --spice without a pair.
    const auto [coarse, fine] = *options.spiceCombined;
    for (const auto& [number, stage, name] : {std::tuple{coarse, &cascade.coarse(), "coarse"},
                                              std::tuple{fine, &cascade.fine(), "fine"}}) {
        // Only the upper bound is tested, as combinedSpicePosition has refused numbers below 1.
        // The count is cast to the signed type of the number so that the comparison does not mix
        // signedness.
        if (number > static_cast<long long>(stage->positionCount())) {
            throw UsageError{"--spice: there is no " + std::string(name) + " position " +
                             std::to_string(number) + "; the " + name + " stage has " +
                             std::to_string(stage->positionCount())};
        }
    }
    // The user counts from 1 and the cascade from 0, so "3,2" becomes coarse 2 and fine 1.
    const std::size_t position = cascade.combinedPosition(static_cast<std::size_t>(coarse - 1),
                                                          static_cast<std::size_t>(fine - 1));
    if (const std::optional<std::string> problem = design::spiceProblem(worked.design, position)) {
        throw UsageError{"--spice: " + *problem};
    }
    return position;
}

// The measured list matched to every part of both stages, for the smallest worst mismatch over
// every combined position: the sheet in the output the options ask for, after the report for
// the report. Nothing but the message when the list cannot be read or matched.
CascadeOutput matchedOutput(const Options& options, const design::CascadeExport& inputs,
                            const design::WorkedCascade& worked, CascadeOutput out) {
    namespace matching = stepatt::matching;
    matching::MeasuredListOrError list =
        matching::readMeasuredFile(*options.measuredFile, options.decimalMark);
    if (const auto* refused = std::get_if<matching::MeasuredListError>(&list)) {
        // Returns a fresh output, so an error already held in `out`, such as one from the Monte
        // Carlo run, gives way to this message.
        return {{}, withFullStop(refused->message)};
    }
    // The error alternative has returned above, so the first alternative, the list of parts, is
    // the one held.
    const std::vector<matching::MeasuredPart> parts = std::get<0>(std::move(list));
    const design::WorkedDesign& design = worked.design;
    // Dereferences the design's tolerance, so a measured list needs a design that was worked with
    // one. Without --channels the smallest channel count applies.
    const matching::MatchSettings settings{options.channels.value_or(matching::kMinChannels),
                                           design.tolerance->tolerance, options.decimalMark};
    // Matching and both sheets below use this same network, so the parts they name agree with the
    // ones matched.
    const std::shared_ptr<const network::Network> physical =
        network::physicalNetwork(design.network);
    const matching::MatchingOrError matched =
        matching::matchParts(*physical, design.surroundings, parts, settings);
    if (const auto* refused = std::get_if<matching::MatchError>(&matched)) {
        return {{}, withFullStop(*options.measuredFile + ": " + refused->message)};
    }
    const matching::Matching& result = std::get<matching::Matching>(matched);
    // The tolerance is held as a fraction and shown in percent: 0.01 becomes 1.
    const matching::SheetSummary summary{design.analysis.summary.worstMatchDb,
                                         design.tolerance->tolerance * 100};
    switch (options.output) {
    case Output::Json:
        out.text = matching::sheetJson(*physical, parts, result, summary);
        break;
    default:
        // The report comes first, then the sheet. JSON gets the sheet alone, so that the output
        // stays a single document.
        out.text = design::cascadeReport(inputs, worked) + '\n' +
                   matching::sheetText(*physical, parts, result, summary, options.decimalMark);
        break;
    }
    return out;
}

} // namespace

// Builds the request, works the cascade, adds the Monte Carlo figures where they are shown, and
// then writes one output. Expects options that checkCascadeOptions has passed. Usage errors are
// thrown, while other problems come back in the `error` field, with or without text.
CascadeOutput cascadeOutput(const Options& options, const network::NetworkInputs& fine,
                            const ExportInputs& exported) {
    // Its law points into `options`, which must therefore outlive the calculation.
    const network::NetworkInputs coarse = coarseInputs(options);
    // The order is coarse stage, fine stage, then what surrounds the pair: load and source are
    // given once, for the cascade as a whole.
    const design::CascadeRequest request{
        {{options.coarse.kind, coarse},
         {options.kind, fine},
         {options.loadOhm, options.parameters.decimal(network::kSourceParameter)}},
        options.toleranceSettings(),
        options.capacitancePf};
    design::WorkedCascade worked = workedCascade(options, request);
    const design::CascadeExport inputs{coarseExport(options, coarse), exported};
    CascadeOutput out;
    // The parts list, the bill and the netlist do not show tolerance figures, so they skip the
    // Monte Carlo run.
    const bool showsTolerance = options.output == Output::Report || options.output == Output::Csv ||
                                options.output == Output::Json;
    if (worked.design.tolerance && showsTolerance) {
        try {
            design::addCascadeMonteCarlo(worked);
        } catch (const std::exception& error) {
            // A failed run does not stop the output: the text is still written and the message
            // travels beside it.
            out.error = withFullStop(error.what());
        }
    }
    if (const std::optional<std::string_view> option = doubleOutputOption(options.output)) {
        // Refuses the whole output when a figure does not fit a double, leaving the text empty.
        // This message replaces one from the Monte Carlo run.
        if (const std::optional<std::string> beyond = design::figureBeyondDouble(worked.design)) {
            out.error = std::string(*option) + ": " + *beyond + ", beyond the double's range";
            return out;
        }
    }
    // Comes after the double check, so the sheet's JSON is held to that check too. The switch
    // below is not reached with a measured list.
    if (options.measuredFile) {
        return matchedOutput(options, inputs, worked, std::move(out));
    }
    switch (options.output) {
    case Output::Csv:
        out.text = design::cascadeCsv(inputs, worked);
        break;
    case Output::Json:
        // Also receives the Monte Carlo message, unlike the other writers here.
        out.text = design::cascadeJson(inputs, worked, out.error);
        break;
    case Output::Parts:
        out.text = design::cascadePartsCsv(worked);
        break;
    case Output::Bill:
        out.text = design::cascadeBillCsv(worked, std::string(options.series->name),
                                          options.tolerancePercent, options.partsPerPart);
        break;
    case Output::Spice:
        // spicePosition can still throw a UsageError here, since the stages' position counts are
        // known only now.
        out.text = design::cascadeSpiceNetlist(inputs, worked, spicePosition(options, worked));
        break;
    default:
        out.text = design::cascadeReport(inputs, worked);
        break;
    }
    return out;
}

} // namespace stepatt::report
