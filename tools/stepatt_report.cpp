// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt-report: the report of a stepped attenuator on standard output, for scripts and checks.
#include "calc/design/balanced_texts.h"
#include "calc/design/bill_of_materials.h"
#include "calc/design/check_sheet.h"
#include "calc/design/design_file.h"
#include "calc/design/design_inputs_export.h"
#include "calc/design/design_pipeline.h"
#include "calc/design/double_figures.h"
#include "calc/design/export_numbers.h"
#include "calc/design/network_texts.h"
#include "calc/design/quoted_text.h"
#include "calc/float_environment.h"
#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/matching/match_sheet.h"
#include "calc/matching/matching.h"
#include "calc/matching/matching_file.h"
#include "calc/network/network_inputs.h"
#include "calc/network/physical_network.h"
#include "tools/cascade_report.h"
#include "tools/report_arguments.h"
#include "tools/report_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using stepatt::report::Options;
using stepatt::report::Output;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kUsage =
    "usage: stepatt-report [--kind KIND] [--e96 | --series NAME] [--load OHMS] "
    "[--impedance OHMS] [--source OHMS] [--rounding HOW] [--two-part [--two-part-above PCT]] "
    "[--mute] [--capacitance PF] [--noise] "
    "[--sections N --step-db S [--contact OHMS [--contact-spread OHMS]]] "
    "[--decimal-mark C] [--tolerance PCT [--trials N] [--seed S]] "
    "[--measured FILE [--channels 2|4]] [--sheet] "
    "[--points | --csv | --json | --parts | --spice POSITION | --firmware FORM | "
    "--bill [--will-match] [--buy-per-part N] | --check-sheet [--json]] [--help] "
    "[--version] "
    "[--] (TOTAL STEPS DB_TEXT | --taps LIST TOTAL | STEPS DB_TEXT | --taps LIST | "
    "--design FILE)";
constexpr const char* kHelp =
    R"(A stepped attenuator, each resistor rounded to a standard series. The series chain (the
default kind) takes TOTAL kilo-ohms, STEPS steps of DB_TEXT dB, as the window's report shows
it; the shunt and the ladder take STEPS DB_TEXT (positions at 0 .. STEPS x dB) or --taps LIST
alone, and are sized by --impedance. A step lies between two positions: STEPS steps make
STEPS + 1 positions, so the designer's 24 positions are STEPS 23.

  --kind KIND      series (a resistor chain with the wiper on its taps, the default), shunt
                   (one series resistor and a shunt per position), ladder (an L-pad per
                   position, at a constant input impedance) or relay (binary L-pad sections,
                   each switched in or bypassed by a relay; no STEPS or taps)
  --e96            the E96 series (the same as --series E96)
  --series NAME    the series: E3, E6, E12, E24 (the default), E48, E96 or E192
  --load OHMS      the next stage's input resistance, which every position is designed to
                   drive: 47000, 47k, 4k7, 1M
  --impedance OHMS the shunt's series resistor, the ladder's input impedance (required by
                   both; the series chain has TOTAL instead)
  --source OHMS    the driving stage's output impedance (default 0): in every level and
                   output impedance, and in the shunt's design
  --rounding HOW   nearest (each value to the series, the default) or, for the ladder, pair
                   (per position the pair of neighbouring values nearest the target that
                   keeps the input impedance within 2 %) or, for the relay, search (the
                   combination of neighbouring values with the least worst error)
  --two-part       any kind: each value whose nearest single value errs by more than 0.1 %
                   becomes the series or parallel pair of two values of the series nearest
                   to it, each part carrying at least the tolerance's share (1 % without
                   one), after the kind's own rounding; the report ends with the pairs, and
                   --parts writes a row per physical part with the column combination;
                   --measured gives each part of a pair a measured part of its own
  --two-part-above PCT  the threshold of --two-part, 0 to 10 percent (default 0.1)
  --mute           one more position below the deepest, with no output (shunt, ladder)
  --sections N     the relay's sections, 1 to 10: 2^N codes
  --step-db S      the relay's finest step in dB (0.05 to 20, the last code, (2^N - 1) x S,
                   at most 5000 dB): code c is c x S dB down
  --contact OHMS   the resistance of a closed relay contact (default 0)
  --contact-spread OHMS  how far above --contact a worn or mixed batch of relays reads
                   (default 0): the worst case, the Monte Carlo and the check sheet take each
                   closed contact anywhere from --contact up to it plus the spread
  --balanced FORM  a balanced attenuator, two legs per channel, hot and cold: legs (every
                   kind: each leg the kind's network for half the load and half the source,
                   the kind's impedance or total per leg; the ladder's and the relay's
                   impedance must then be below half the load) or h (the ladder and the
                   shunt: each series arm split into two equal halves, one in each leg, each
                   rounded on its own; each shunt across the legs; the impedance
                   differential). --load and --source are then differential, the levels and
                   impedances too; the CSV and the JSON gain cm_gain_db (the common mode's
                   gain to the outputs) and, with a tolerance, cmrr_p95_db (the common-mode
                   rejection 95 % of the legs exceed, inf where nothing turns common mode
                   into signal); --parts gains the column leg (hot, cold, across); --spice
                   writes a differential and a common-mode analysis
  --common-mode OHMS  with --balanced, the next stage's common-mode impedance per leg, from
                   each input to ground (default half the load; inf for a transformer or a
                   floating input): a data sheet's common-mode input impedance, measured
                   with both inputs tied, is half of it. At least half the load: the load is
                   RLa between the outputs and this from each to ground, RLa || 2 x OHMS =
                   --load. Both legs' source halves and common-mode impedances are equal
  --firmware FORM  the relay's masks by code for its firmware: c (a C header) or csv
  --capacitance PF the load's capacitance (the cable and the input), 0.001 to 1000000 pF:
                   the roll-off frequency of each position, as the column rolloff_hz
  --noise          each position's thermal noise into the load, as the column noise_uv
  --taps LIST      the tap attenuations in dB from the input end instead of equal steps,
                   0 first and then rising: 0,1,2,4,6,10,20; only TOTAL follows (nothing
                   for the shunt and the ladder)
  --design FILE    every input from a design file saved by the designer (with its
                   tolerance analysis when it has a tolerance); nothing follows. --csv and
                   --json write what the designer's Export CSV and Export JSON write; the
                   report ends with the sheet of the file's own measured parts, if any
  --tolerance PCT  the resistors' tolerance in percent, above 0 and below 50: the worst
                   case and the Monte Carlo's channel match, after the summary and as the
                   columns worst_low_db, worst_high_db, spread_p95_db and match_p95_db
  --trials N       the Monte Carlo's channel pairs, 100 to 10000000 (default 10000)
  --seed S         the Monte Carlo's seed, a 64-bit unsigned number (default 1)
  --measured FILE  a list of measured parts (nominal,measured[,label] a line, a header line
                   allowed; ";" or a tab between the fields with --decimal-mark ,): each
                   resistor of every channel gets a part of its value, for the smallest
                   worst mismatch between the channels; the report ends with the sheet, --csv
                   writes the sheet, --json all of it. Needs a tolerance (--tolerance or the
                   design file's): parts further than it from their value are set aside
  --sheet          --csv and --json write the sheet of a design file's own measured parts
                   (what the designer's Export Assignment Sheet writes, and the JSON with the
                   summary) instead of the positions; --measured implies it
  --channels N     the channels --measured matches: 2 (stereo, the default) or 4 (balanced);
                   a design file's own measured parts, matched without --measured (into
                   the report, or --csv and --json with --sheet), are matched in the file's
                   channels unless --channels gives others
  --decimal-mark C the decimal mark of DB_TEXT, of the measured list and of the report's
                   numbers (default ".")
  --points         the chart's points instead of the report: series,x,y (series chain)
  --csv            one line per resistor of the report (per position for the shunt and
                   the ladder), in C notation
  --json           the inputs, the rows and the summary as one JSON document
  --parts          the parts: part,role,position,desired_ohm,standard_ohm,error_percent
  --bill           the order list: every resistor value with how many the two channels take
                   and how many to buy, then the switch or the relays:
                   item,value,value_ohm,per_channel,for_2_channels,to_buy,series,
                   tolerance_percent,note
  --will-match     the builder will match the resistors from a measured batch: --bill buys 3
                   for each one the build takes
  --buy-per-part N the resistors --bill buys for each one the build takes, 1 to 20 (default 1,
                   or 3 with --will-match)
  --check-sheet    what an ohmmeter must read of the soldered attenuator, nothing connected:
                   at each position (a relay at rest and with each coil alone powered) between
                   input and ground, output and ground, input and output, then each resistor
                   of a series chain between its lugs, with the band of the tolerance (1 %
                   without one): position,between,expected_ohm,low_ohm,high_ohm ("open" for
                   no path); with --json as a JSON document
  --spice POSITION a SPICE netlist of the attenuator set to that position (1 at the most
                   attenuation), with the source, the load and the capacitance; none of a
                   position beyond SPICE's double numbers (a part below 1e-300 ohms, a level
                   more than 6000 dB down) or with a part of 0 ohms or less
  --coarse KIND    a cascade: a coarse stage of KIND (series, shunt or ladder) at the input,
                   in front of the stage the other options describe, which drives the load;
                   each stage is designed for the other (the fine stage for the coarse
                   stage's output impedance at its top, the coarse stage for the fine stage's
                   input impedance at its top) until no value changes. The report, --csv
                   (coarse,fine,target_db,actual_db,deviation_db,input_ohm,output_ohm and the
                   optional columns), --json and --parts (with the column stage) give every
                   combined position, sorted by target; at most 1000 of them. --bill lists
                   both stages' resistors and both switches; --measured matches a list to
                   both stages, into the report or --json
  --coarse-steps N --coarse-db S  the coarse stage's equal steps: N steps of S dB
  --coarse-taps LIST  the coarse stage's taps instead, as --taps
  --coarse-impedance OHMS  the coarse shunt's series resistor, the coarse ladder's impedance
  --coarse-total KOHM  the coarse series chain's total in kilo-ohms (0.001 to 10000)
  --spice COARSE,FINE  a cascade's netlist set to those positions
  --help           this text
  --version        the program's version
  --               ends the options, for a DB_TEXT such as "-"

Options may come before, between and after the operands; a word that reads as a negative
number ("-5", "-0.5") is an operand, and so is every word after "--".

Every value is taken within the limits the designer keeps (a load of 1 to 1G ohms, an
impedance of 1 to 10M, a source of 0 or 0.000001 to 1M, a contact up to 100, a capacitance of
0.001 to 1000000 pF, steps of 0.05 to 20 dB, taps at least 0.000001 dB apart, no position
deeper than 5000 dB: the last tap, STEPS x DB_TEXT, the relay's (2^N - 1) x step), so that
every figure --csv and --json write is a double; the series chain's TOTAL STEPS DB_TEXT keep
the window's rules, and a figure of theirs beyond the double's range fails --csv and --json
(exit 1). Infinite figures are the physics': a mute position's level, the roll-off of an
output of 0 ohms, the input impedance of an open position without a load.

Exit status: 0 done, 1 the calculation failed, the design file or the measured list could
not be read or the parts not matched (the message on standard error, nothing on standard
output but --json's document with its error), 2 wrong arguments (also a value beyond its
limit, a load the kind cannot drive, or --measured with a design file without a
tolerance).)";

// Why the first write to the standard output failed, or 0; a large write goes past the buffer,
// so the flush at the end no longer sees its error.
int firstWriteError = 0;

void writeText(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && firstWriteError == 0) {
        firstWriteError = errno;
    }
}

// The exit status once the standard output is written out: kExitFailure, with the reason on
// the standard error, when any of it could not be written.
int withOutputWritten(int status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (!flushed || std::ferror(stdout)) {
        const int error = firstWriteError != 0 ? firstWriteError : flushed ? 0 : errno;
        const std::string reason =
            error != 0 ? std::string(std::strerror(error)) : "the output was cut short";
        std::fprintf(stderr, "stepatt-report: cannot write the report: %s\n", reason.c_str());
        return kExitFailure;
    }
    return status;
}

int seriesNumber(stepatt::ChartSeries series) {
    switch (series) {
    case stepatt::ChartSeries::Desired:
        return 0;
    case stepatt::ChartSeries::Standard:
        return 1;
    case stepatt::ChartSeries::Error:
        break;
    }
    return 2;
}

// The chart's points as the recalculation gives them, for --points.
class PointsReceiver : public stepatt::RecalcReceiver {
public:
    void clearReport() override {}
    void clearSeries(stepatt::ChartSeries) override {}
    void showChart() override {}
    void appendRow(const stepatt::ChainRow&) override {}
    void appendLine(std::string_view) override {}
    void appendPoint(stepatt::ChartSeries series, double x, double y) override {
        m_text += std::to_string(seriesNumber(series)) + ',' + stepatt::shortestDoubleText(x) +
                  ',' + stepatt::shortestDoubleText(y) + '\n';
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

stepatt::network::NetworkInputs networkInputs(const Options& options) {
    stepatt::network::NetworkInputs inputs;
    stepatt::RecalcInputs& chain = inputs.common;
    chain.totalOhm = stepatt::totalOhmsOfKiloOhms(options.total);
    if (options.taps) {
        chain.law = stepatt::TapLaw{*options.taps};
    } else {
        chain.law = stepatt::UniformLaw{options.steps, options.dbText};
    }
    chain.series = options.series;
    chain.loadOhm = options.loadOhm;
    chain.decimalMark = options.decimalMark;
    inputs.impedanceOhm = options.impedanceOhm.value_or(0);
    inputs.sourceOhm = options.sourceOhm.value_or(0);
    inputs.mute = options.mute;
    inputs.rounding = options.rounding.value_or(stepatt::network::Rounding::Nearest);
    inputs.sections = options.sections.value_or(0);
    inputs.stepDb = options.stepDb.value_or(0);
    inputs.contactOhm = options.contactOhm.value_or(0);
    inputs.contactSpreadOhm = options.contactSpreadOhm.value_or(0);
    inputs.twoPart = options.twoPartRule();
    return inputs;
}

// The inputs of a run from the arguments, as the writers name them.
stepatt::ExportInputs argumentsExport(const Options& options) {
    const stepatt::network::Kind& kind = *options.kind;
    stepatt::ExportInputs out;
    out.kind = std::string(kind.name());
    out.series = std::string(options.series->name);
    out.totalOhm = stepatt::totalOhmsOfKiloOhms(options.total);
    out.loadOhm = options.loadOhm;
    if (options.taps) {
        out.law = *options.taps;
    } else {
        out.law = stepatt::ExportedUniformLaw{options.steps, options.dbText};
    }
    out.decimalMark = options.decimalMark;
    if (const std::optional<stepatt::ToleranceSettings> settings = options.toleranceSettings()) {
        out.tolerance = stepatt::ExportedTolerance{
            *options.tolerancePercent, settings->trials, settings->seed, {}};
    }
    out.impedanceOhm = options.impedanceOhm;
    out.sourceOhm = options.sourceOhm;
    out.capacitancePf = options.capacitancePf;
    out.mute = options.mute;
    if (kind.uses(stepatt::network::Field::Rounding)) {
        out.rounding = std::string(stepatt::network::roundingName(
            options.rounding.value_or(stepatt::network::Rounding::Nearest)));
    }
    out.noise = options.noise;
    out.sections = options.sections;
    out.stepDb = options.stepDb;
    out.contactOhm = options.contactOhm;
    out.contactSpreadOhm = options.contactSpreadOhm;
    return out;
}

// The Monte Carlo of a complete design on every core; the message of a failure, if any.
std::optional<std::string> addTolerance(stepatt::design::WorkedDesign& design) {
    try {
        if (!design.analysis.positions.empty()) {
            stepatt::design::addMatching(design, stepatt::design::runMonteCarlo(design).taps);
        }
    } catch (const std::exception& e) {
        return stepatt::withFullStop(e.what());
    }
    return std::nullopt;
}

// The index of the position `number` names (as the kind numbers them); none when there is none.
std::optional<std::size_t> positionOf(const stepatt::network::Network& network, long long number) {
    for (std::size_t i = 0; i < network.positionCount(); ++i) {
        if (network.positionNumber(i) == number) {
            return i;
        }
    }
    return std::nullopt;
}

// Why --spice writes no netlist of the position it names: there is none, or SPICE cannot hold
// it as designed.
std::optional<std::string> spiceRefusal(const Options& options,
                                        const stepatt::design::WorkedDesign& design) {
    const stepatt::network::Network& network = *design.network;
    const std::optional<std::size_t> position = positionOf(network, *options.spicePosition);
    if (!position) {
        return "--spice: there is no " + std::string(network.positionName()) + " " +
               std::to_string(*options.spicePosition);
    }
    if (const std::optional<std::string> problem =
            stepatt::design::spiceProblem(design, *position)) {
        return "--spice: " + *problem;
    }
    return std::nullopt;
}

int usageError(const std::string& reason) {
    std::fprintf(stderr, "stepatt-report: %s; %s\n", stepatt::design::escapedText(reason).c_str(),
                 kUsage);
    return kExitUsage;
}

std::optional<long double> tolerancePercentOf(const stepatt::ExportInputs& inputs) {
    if (!inputs.tolerance) {
        return std::nullopt;
    }
    return inputs.tolerance->percent;
}

// What the output option asks for of a balanced design: its kind's tables with the balanced
// figures.
std::optional<std::string> balancedOutput(const Options& options,
                                          const stepatt::ExportInputs& inputs,
                                          const stepatt::design::WorkedDesign& design,
                                          const std::optional<std::string>& error) {
    const stepatt::design::WorkedDesign view = stepatt::design::kindView(design);
    const stepatt::design::KindTexts& texts = design.kind->texts;
    switch (options.output) {
    case Output::Report: {
        std::string text = texts.report(inputs, view) +
                           stepatt::design::twoPartText(*design.network, inputs.decimalMark);
        return design.complete()
                   ? text + stepatt::design::balancedReportLines(design, inputs.decimalMark)
                   : text;
    }
    case Output::Csv:
        return stepatt::design::withBalancedColumns(texts.csv(inputs, view), design);
    case Output::Json:
        return stepatt::design::withBalancedFields(texts.json(inputs, view, error), design);
    case Output::Spice:
        if (!design.complete()) {
            return std::string();
        }
        return stepatt::design::balancedSpiceNetlist(
            inputs, design, *positionOf(*design.network, *options.spicePosition));
    case Output::Firmware:
        return texts.firmware(view, options.firmware == stepatt::report::FirmwareForm::CHeader
                                        ? stepatt::design::KindTexts::Firmware::CHeader
                                        : stepatt::design::KindTexts::Firmware::Csv);
    default:
        break;
    }
    return stepatt::design::partsCsv(design);
}

// What the output option asks for of a designed network; the points are those of its run.
std::optional<std::string> output(const Options& options, const stepatt::ExportInputs& inputs,
                                  const stepatt::design::WorkedDesign& design,
                                  const std::optional<std::string>& error,
                                  const PointsReceiver& points) {
    if (design.balanced) {
        return balancedOutput(options, inputs, design, error);
    }
    const stepatt::design::KindTexts& texts = design.kind->texts;
    switch (options.output) {
    case Output::Report:
        return texts.report(inputs, design) +
               stepatt::design::twoPartText(*design.network, inputs.decimalMark);
    case Output::Csv:
        return texts.csv(inputs, design);
    case Output::Json:
        return texts.json(inputs, design, error);
    case Output::Parts:
        return stepatt::design::partsCsv(design);
    case Output::Spice:
        // An unfinished network has no positions: its failure is all there is to say.
        if (!design.complete()) {
            return std::string();
        }
        return stepatt::design::spiceNetlist(inputs, design,
                                             *positionOf(*design.network, *options.spicePosition));
    case Output::Firmware:
        return texts.firmware(design, options.firmware == stepatt::report::FirmwareForm::CHeader
                                          ? stepatt::design::KindTexts::Firmware::CHeader
                                          : stepatt::design::KindTexts::Firmware::Csv);
    case Output::Bill:
        return stepatt::design::billCsv(
            stepatt::design::billOfMaterialsOf(design, inputs.series, tolerancePercentOf(inputs)),
            options.partsPerPart);
    case Output::CheckSheet: {
        const stepatt::design::CheckSheet sheet =
            stepatt::design::checkSheet(*design.network, tolerancePercentOf(inputs));
        return options.checkSheetJson ? stepatt::design::checkSheetJson(sheet)
                                      : stepatt::design::checkSheetCsv(sheet);
    }
    case Output::Points:
        break;
    }
    return points.text();
}

// Writes `text`, or on a failure its message alone: only the JSON, which carries the message,
// is written whole then.
int finish(const Options& options, const std::string& text,
           const std::optional<std::string>& error) {
    if (!error || options.output == Output::Json) {
        writeText(text);
    }
    int status = 0;
    if (error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", stepatt::design::escapedText(*error).c_str());
        status = kExitFailure;
    }
    return withOutputWritten(status);
}

// The option of an output that writes doubles (CSV and JSON); none for the others, whose
// figures are text of the extended values.
std::optional<std::string_view> doubleOutputOption(const Options& options) {
    switch (options.output) {
    case Output::Csv:
        return "--csv";
    case Output::Json:
        return "--json";
    case Output::Parts:
        return "--parts";
    case Output::Bill:
        return "--bill";
    case Output::CheckSheet:
        return "--check-sheet";
    default:
        return std::nullopt;
    }
}

// Why an output that writes doubles cannot write this design: a figure beyond the double's
// range, which only the series chain's window-rule operands reach.
std::optional<std::string> doubleRefusal(const Options& options,
                                         const stepatt::design::WorkedDesign& design) {
    const std::optional<std::string_view> option = doubleOutputOption(options);
    if (!option || !design.complete()) {
        return std::nullopt;
    }
    const std::optional<std::string> beyond = stepatt::design::figureBeyondDouble(design);
    if (!beyond) {
        return std::nullopt;
    }
    return std::string(*option) + ": " + *beyond +
           ", beyond the double's range (2.2e-308 to 1.8e+308) that it writes; a shallower "
           "design keeps every figure within it";
}

int failure(const std::string& message) {
    std::fprintf(stderr, "%s\n",
                 stepatt::design::escapedText(stepatt::withFullStop(message)).c_str());
    return kExitFailure;
}

// The measured list to match: that of --measured, else the design file's (nothing when there
// is neither); its channels, and the design file's assignment when it is to be kept.
struct MeasuredSource {
    std::vector<stepatt::matching::MeasuredPart> parts;
    int channels = stepatt::matching::kMinChannels;
    std::optional<stepatt::matching::Assignment> assignment;
    std::string name; // the file, as messages name it
};

// The measured list matched to a designed network, in the output the options ask for; nothing
// but the message when the list cannot be read or matched. The design file's assignment is
// worked out again rather than searched for anew, so that its sheet is the one the designer
// saved.
int reportMatching(const Options& options, const stepatt::ExportInputs& inputs,
                   const stepatt::design::WorkedDesign& design,
                   const std::optional<std::string>& error, MeasuredSource source) {
    namespace matching = stepatt::matching;
    if (!design.tolerance) {
        const char* asking = options.measuredFile ? "--measured"
                             : options.channels   ? "--channels"
                                                  : "--sheet";
        return usageError(std::string(asking) + " needs a tolerance, and the design file has none");
    }
    if (!design.complete()) {
        return failure(design.failure());
    }
    if (options.measuredFile) {
        matching::MeasuredListOrError list =
            matching::readMeasuredFile(*options.measuredFile, options.decimalMark);
        if (const auto* refused = std::get_if<matching::MeasuredListError>(&list)) {
            return failure(refused->message);
        }
        source = {std::get<0>(std::move(list)), options.channels.value_or(matching::kMinChannels),
                  std::nullopt, *options.measuredFile};
    }
    const std::vector<matching::MeasuredPart>& parts = source.parts;
    const matching::MatchSettings settings{source.channels, design.tolerance->tolerance,
                                           options.decimalMark};
    // Each part of a pair gets a measured part of its own.
    const std::shared_ptr<const stepatt::network::Network> physical =
        stepatt::network::physicalNetwork(design.network);
    const matching::MatchingOrError matched =
        source.assignment ? matching::evaluateAssignment(*physical, design.surroundings, parts,
                                                         *source.assignment, settings)
                          : matching::matchParts(*physical, design.surroundings, parts, settings);
    if (const auto* refused = std::get_if<matching::MatchError>(&matched)) {
        return failure(source.name + ": " + refused->message);
    }
    const matching::Matching& result = std::get<matching::Matching>(matched);
    const matching::SheetSummary summary{design.analysis.summary.worstMatchDb,
                                         design.tolerance->tolerance * 100};
    const stepatt::network::Network& network = *physical;
    switch (options.output) {
    case Output::Csv:
        return finish(options, matching::sheetCsv(network, parts, result), error);
    case Output::Json:
        return finish(options, matching::sheetJson(network, parts, result, summary), error);
    default:
        break;
    }
    return finish(options,
                  design.kind->texts.report(inputs, design) + '\n' +
                      matching::sheetText(network, parts, result, summary, options.decimalMark),
                  error);
}

// One run through the pipeline and its output; the message of a failure on standard error,
// after what was written.
int run(const Options& options, const stepatt::design::DesignRequest& request,
        const stepatt::ExportInputs& inputs, const std::optional<MeasuredSource>& fileList = {}) {
    PointsReceiver points;
    std::optional<stepatt::design::WorkedDesign> design;
    try {
        design = stepatt::design::workDesign(request,
                                             options.output == Output::Points ? &points : nullptr);
    } catch (const stepatt::InputError& e) {
        return usageError(e.what());
    }
    std::optional<std::string> error;
    const bool showsTolerance = options.output == Output::Report || options.output == Output::Csv ||
                                options.output == Output::Json;
    if (design->complete() && design->tolerance && showsTolerance) {
        error = addTolerance(*design);
    }
    // The design file's list is matched into the report, and into the CSV and the JSON with
    // --sheet (which --measured implies), when the design can take it; else the CSV and the
    // JSON are the positions', as the designer exports them.
    const bool writesSheet =
        options.output == Output::Report || options.sheet || options.measuredFile;
    const bool matchesFileList =
        fileList && showsTolerance && writesSheet &&
        (options.channels || options.sheet || (design->tolerance && design->complete()));
    if (options.measuredFile || matchesFileList) {
        return reportMatching(options, inputs, *design, error, fileList.value_or(MeasuredSource{}));
    }
    if (options.channels && fileList && showsTolerance && !writesSheet) {
        return usageError("--channels matches the design file's measured parts into the report "
                          "or --sheet; the positions' table has no channels");
    }
    if (options.channels) {
        return usageError("--channels needs --measured, or a design file that holds a measured "
                          "list");
    }
    if (options.sheet) {
        return usageError("--sheet needs a measured list, and the design file holds none");
    }
    if (!design->complete()) {
        error = design->failure();
    }
    if (options.output == Output::Spice && design->complete()) {
        if (const std::optional<std::string> refusal = spiceRefusal(options, *design)) {
            return usageError(*refusal);
        }
    }
    if (const std::optional<std::string> refusal = doubleRefusal(options, *design)) {
        return failure(*refusal);
    }
    const std::optional<std::string> text = output(options, inputs, *design, error, points);
    if (!text) {
        return usageError("--firmware: the " + std::string(design->kind->networkKind.title()) +
                          " has no firmware table");
    }
    return finish(options, *text, error);
}

// The measured list a design file holds, in its channels unless --channels gives others (its
// assignment kept only for its own channels); nothing for a file without one.
std::optional<MeasuredSource> fileListOf(const Options& options,
                                         const stepatt::matching::MatchingRecord& saved) {
    if (saved.parts.empty()) {
        return std::nullopt;
    }
    MeasuredSource source{saved.parts, options.channels.value_or(saved.channels), saved.assignment,
                          *options.designFile};
    if (source.channels != saved.channels) {
        source.assignment.reset();
    }
    return source;
}

// A design file's inputs, run as the arguments' are.
int reportDesign(Options options) {
    const stepatt::matching::MatchedDesignOrError read =
        stepatt::matching::readMatchedDesignFile(*options.designFile);
    if (const auto* refused = std::get_if<stepatt::design::DesignFileError>(&read)) {
        std::fprintf(stderr, "%s\n", stepatt::withFullStop(refused->message).c_str());
        return kExitFailure;
    }
    const auto& [design, saved] = std::get<stepatt::matching::MatchedDesign>(read);
    options.series = stepatt::findSeries(design.series);
    const stepatt::design::DesignInputs inputs(design);
    stepatt::ExportInputs exported = stepatt::design::designInputsExport(design);
    exported.noise = options.noise;
    return run(options, stepatt::design::designRequest(design, inputs), exported,
               fileListOf(options, saved));
}

// A cascade: the coarse stage of the --coarse options in front of the stage the others describe.
int reportCascade(const Options& options) {
    try {
        const stepatt::report::CascadeOutput out = stepatt::report::cascadeOutput(
            options, networkInputs(options), argumentsExport(options));
        return finish(options, out.text, out.error);
    } catch (const stepatt::report::UsageError& error) {
        return usageError(error.reason);
    }
}

int report(const Options& options) {
    if (options.designFile) {
        return reportDesign(options);
    }
    if (options.cascade()) {
        return reportCascade(options);
    }
    const stepatt::network::NetworkInputs inputs = networkInputs(options);
    std::optional<stepatt::network::BalancedInputs> balanced;
    if (options.balanced) {
        balanced = stepatt::network::BalancedInputs{*options.balanced, options.commonModeOhm};
    }
    return run(options,
               {options.kind, inputs, options.toleranceSettings(), options.capacitancePf, balanced},
               argumentsExport(options));
}

} // namespace

int stepatt::report::reportToolMain(int argc, char** argv) {
    stepatt::setProgramFloatEnvironment();
    firstWriteError = 0;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    Options options;
    try {
        options = stepatt::report::parseArguments(args);
    } catch (const stepatt::report::UsageError& error) {
        return usageError(error.reason);
    }
    if (options.help) {
        writeText(std::string(kUsage) + "\n\n" + kHelp + "\n");
        return withOutputWritten(0);
    }
    if (options.version) {
        writeText("stepatt-report " STEPATT_VERSION "\n");
        return withOutputWritten(0);
    }
    return ::report(options);
}
