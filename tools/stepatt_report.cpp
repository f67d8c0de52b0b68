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
#include "tools/report_help.h"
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

// Why the first write to the standard output failed, or 0; a large write goes past the buffer,
// so the flush at the end no longer sees its error.
int firstWriteError = 0;

// A short count from fwrite means the write failed. Only the first errno is kept, as it names the
// cause, and the run goes on: withOutputWritten() reports the failure at the end.
void writeText(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && firstWriteError == 0) {
        firstWriteError = errno;
    }
}

// The exit status once the standard output is written out: kExitFailure, with the reason on
// the standard error, when any of it could not be written.
int withOutputWritten(int status) {
    // Cleared so that a nonzero value after a failed flush comes from that flush and not from some
    // earlier call.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // The stream's error flag stays set once a write has failed, so this also catches failures the
    // last flush does not see, among them those of the printf in PointsReceiver.
    if (!flushed || std::ferror(stdout)) {
        // The earliest known cause wins, then the flush's own errno. With a successful flush and
        // nothing recorded the reason is unknown, so 0 selects the general wording below instead
        // of the system's text for "no error".
        const int error = firstWriteError != 0 ? firstWriteError : flushed ? 0 : errno;
        const std::string reason =
            error != 0 ? std::string(std::strerror(error)) : "the output was cut short";
        std::fprintf(stderr, "stepatt-report: cannot write the report: %s\n", reason.c_str());
        return kExitFailure;
    }
    return status;
}

// The series column of --points: 0 for the desired values, 1 for the standard ones, 2 for the
// error. Scripts read these numbers, so they are spelled out here and do not follow the enum's own
// values.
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
    inputs.parameters = options.parameters;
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
    out.parameters = options.parameters;
    out.capacitancePf = options.capacitancePf;
    out.noise = options.noise;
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
    // Compares the kind's own numbers instead of computing an index, so it holds whatever number a
    // kind starts from and in whichever direction it counts.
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

// For requests that cannot be met, found while parsing or later in the run. The reason may quote
// an argument, so it goes through escapedText() before it is printed with the usage on the same
// line.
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

// Why an output that writes doubles cannot write this design: a figure beyond the double's
// range, which only the series chain's window-rule operands reach.
std::optional<std::string> doubleRefusal(const Options& options,
                                         const stepatt::design::WorkedDesign& design) {
    const std::optional<std::string_view> option = doubleOutputOption(options.output);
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

// For failures that leave nothing to print: only the message is written, and the status is 1.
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
    if (design.coarse) {
        std::fprintf(stderr,
                     "%s: a cascade, with a coarse stage; stepatt-report works a cascade out "
                     "from --coarse and its options.\n",
                     stepatt::design::escapedText(*options.designFile).c_str());
        return kExitFailure;
    }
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
        writeText(std::string(kUsage) + "\n\n" + stepatt::report::helpText() + "\n");
        return withOutputWritten(0);
    }
    if (options.version) {
        writeText("stepatt-report " STEPATT_VERSION "\n");
        return withOutputWritten(0);
    }
    return ::report(options);
}
