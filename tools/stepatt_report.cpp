// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt-report: the report of the resistor chain on standard output, for scripts and checks.
#include "calc/chain_physics.h"
#include "calc/design/chain_export.h"
#include "calc/design/design_analysis.h"
#include "calc/design/design_chain.h"
#include "calc/design/design_file.h"
#include "calc/design/quoted_text.h"
#include "calc/float_environment.h"
#include "calc/float_faults.h"
#include "calc/recalculation.h"
#include "calc/report_lines.h"
#include "calc/resistance_text.h"
#include "calc/text/number_text.h"
#include "calc/tolerance_analysis.h"
#include "tools/report_arguments.h"
#include "tools/report_tool.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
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
    "usage: stepatt-report [--e96 | --series NAME] [--load OHMS] [--decimal-mark C] "
    "[--tolerance PCT [--trials N] [--seed S]] [--points | --csv | --json] [--help] [--version] "
    "[--] (TOTAL STEPS DB_TEXT | --taps LIST TOTAL | --design FILE)";
constexpr const char* kHelp =
    R"(The resistor chain of a stepped attenuator: TOTAL kilo-ohms, STEPS steps of DB_TEXT dB,
each resistor rounded to a standard series, as the window's report shows it.

  --e96            the E96 series (the same as --series E96)
  --series NAME    the series: E3, E6, E12, E24 (the default), E48, E96 or E192
  --load OHMS      the next stage's input resistance across every tap, the taps placed so
                   that their loaded attenuation hits the target: 47000, 47k, 4k7, 1M
  --taps LIST      the tap attenuations in dB from the input end instead of equal steps,
                   0 first and then rising: 0,1,2,4,6,10,20; only TOTAL follows
  --design FILE    every input from a design file saved by the designer (with its
                   tolerance analysis when it has a tolerance); nothing follows
  --tolerance PCT  the resistors' tolerance in percent, above 0 and below 50: the worst
                   case and the Monte Carlo's channel match, after the summary and as the
                   columns worst_low_db, worst_high_db, spread_p95_db and match_p95_db
  --trials N       the Monte Carlo's channel pairs, 100 to 10000000 (default 10000)
  --seed S         the Monte Carlo's seed, a 64-bit unsigned number (default 1)
  --decimal-mark C the decimal mark of DB_TEXT and of the report's numbers (default ".")
  --points         the chart's points instead of the report: series,x,y
  --csv            one line per resistor of the report, in C notation
  --json           the inputs, the rows and the summary as one JSON document
  --help           this text
  --version        the program's version
  --               ends the options, for a DB_TEXT such as "-"

Exit status: 0 done, 1 the calculation failed or the design file could not be read (the
message on standard error), 2 wrong arguments.)";

stepatt::RecalcInputs recalcInputs(const Options& options) {
    stepatt::RecalcInputs inputs;
    inputs.totalOhm = stepatt::totalOhmsOfKiloOhms(options.total);
    if (options.taps) {
        inputs.law = stepatt::TapLaw{*options.taps};
    } else {
        inputs.law = stepatt::UniformLaw{options.steps, options.dbText};
    }
    inputs.series = options.series;
    inputs.loadOhm = options.loadOhm;
    inputs.decimalMark = options.decimalMark;
    return inputs;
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

// Why the first write to the standard output failed, or 0; a large write goes past the buffer,
// so the flush at the end no longer sees its error.
int firstWriteError = 0;

void writeText(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && firstWriteError == 0) {
        firstWriteError = errno;
    }
}

// Takes the rows as the run delivers them: the report lines are made from them and written at
// once, or with --points the chart points; for CSV and JSON the rows are kept.
class ToolReceiver : public stepatt::RecalcReceiver {
public:
    explicit ToolReceiver(const Options& options)
        : m_output(options.output), m_lines(options.series->name, options.decimalMark) {}

    void clearReport() override { rows.clear(); }
    void clearSeries(stepatt::ChartSeries) override {}
    void showChart() override {}
    void appendRow(const stepatt::ChainRow& row) override {
        if (m_output == Output::Report) {
            writeLine(m_lines.resistorLine(row));
        } else if (m_output != Output::Points) {
            rows.push_back(row);
        }
    }
    void appendLine(std::string_view) override {}
    void appendPoint(stepatt::ChartSeries series, double x, double y) override {
        if (m_output == Output::Points) {
            std::printf("%d,%.17g,%.17g\n", seriesNumber(series), x, y);
        }
    }

    // The summary of a completed run, in the report.
    void finish(const stepatt::RunResult& result) {
        if (m_output == Output::Report) {
            writeLine("");
            writeLine(m_lines.maxErrorLine(result.maxError));
            writeLine(m_lines.factTotalLine(result.factTotal));
        }
    }

    std::vector<stepatt::ChainRow> rows;

private:
    static void writeLine(std::string_view line) {
        writeText(line);
        std::fputc('\n', stdout);
    }

    Output m_output;
    stepatt::ReportLines m_lines;
};

// The inputs of a run from the arguments, as the shared writer names them.
stepatt::ChainExport argumentsExport(const Options& options) {
    stepatt::ChainExport out;
    out.series = std::string(options.series->name);
    out.totalOhm = stepatt::totalOhmsOfKiloOhms(options.total);
    out.loadOhm = options.loadOhm;
    if (options.taps) {
        out.law = *options.taps;
    } else {
        out.law = stepatt::ExportedUniformLaw{options.steps, options.dbText};
    }
    out.decimalMark = options.decimalMark;
    if (options.tolerancePercent) {
        const stepatt::ToleranceSettings settings = options.toleranceSettings();
        out.tolerance = stepatt::ExportedTolerance{
            *options.tolerancePercent, settings.trials, settings.seed, {}};
    }
    return out;
}

// The two lines a tolerance adds to the report: how far the worst case reaches below and above
// the actual attenuation over all taps, and the worst channel match.
void writeToleranceLines(const stepatt::ChainExport& out) {
    long double below = 0;
    long double above = 0;
    long double match = 0;
    const std::vector<stepatt::TapTolerance>& taps = out.tolerance->taps;
    for (std::size_t i = 0; i < taps.size() && i < out.physics.size(); ++i) {
        below = std::min(below, taps[i].worstLowDb - out.physics[i].actualDb);
        above = std::max(above, taps[i].worstHighDb - out.physics[i].actualDb);
        match = std::max(match, taps[i].matchP95Db);
    }
    const std::string& mark = out.decimalMark;
    writeText("Worst case: -" + stepatt::FixedText(std::fabs(below), 2, mark) + " .. +" +
              stepatt::FixedText(above, 2, mark) + " dB\n");
    writeText("Channel match: " + stepatt::FixedText(match, 2, mark) + " dB (95 %)\n");
}

stepatt::ToleranceSettings toleranceSettings(const stepatt::ExportedTolerance& tolerance) {
    constexpr long double kPercent = 100;
    return {tolerance.percent / kPercent, tolerance.trials, tolerance.seed};
}

// Computes the chain, writing the report or the points as the rows come, then with a tolerance
// its analysis on every core; fills in `out` for CSV and JSON. Throws what the run throws.
void computeChain(const Options& options, const stepatt::RecalcInputs& inputs,
                  ToolReceiver& receiver, stepatt::ChainExport& out) {
    const stepatt::RunResult result = stepatt::recalculate(inputs, receiver);
    receiver.finish(result);
    if (options.output == Output::Points) {
        return;
    }
    out.physics = stepatt::tapPhysics(result.standardOhm, inputs.loadOhm);
    out.maxErrorPercent = result.maxError;
    out.factTotalOhm = result.factTotal;
    if (out.tolerance) {
        const stepatt::ToleranceSettings settings = toleranceSettings(*out.tolerance);
        out.tolerance->taps =
            stepatt::analyseToleranceParallel(result.standardOhm, inputs.loadOhm, settings).taps;
        if (options.output == Output::Report) {
            writeToleranceLines(out);
        }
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

// One run and its output: the report, the points, CSV or JSON; the message of a failure on
// standard error, after what was written.
int run(const Options& options, const stepatt::RecalcInputs& inputs, stepatt::ChainExport out) {
    ToolReceiver receiver(options);
    try {
        computeChain(options, inputs, receiver, out);
    } catch (const std::exception& e) {
        out.error = stepatt::withFullStop(e.what());
    }
    out.rows = std::move(receiver.rows);
    if (options.output == Output::Csv) {
        writeText(stepatt::chainCsv(out));
    } else if (options.output == Output::Json) {
        writeText(stepatt::chainJson(out));
    }
    int status = 0;
    if (out.error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", stepatt::design::escapedText(*out.error).c_str());
        status = kExitFailure;
    }
    return withOutputWritten(status);
}

// A design file's inputs, run as the arguments' are.
int reportDesign(Options options) {
    const stepatt::design::DesignOrError read =
        stepatt::design::readDesignFile(*options.designFile);
    if (const auto* refused = std::get_if<stepatt::design::DesignFileError>(&read)) {
        std::fprintf(stderr, "%s\n", stepatt::withFullStop(refused->message).c_str());
        return kExitFailure;
    }
    const stepatt::design::Design& design = std::get<stepatt::design::Design>(read);
    options.series = stepatt::findSeries(design.series);
    const stepatt::design::DesignInputs inputs(design);
    return run(options, inputs.inputs(), stepatt::design::designInputsExport(design));
}

int report(const Options& options) {
    if (options.designFile) {
        return reportDesign(options);
    }
    return run(options, recalcInputs(options), argumentsExport(options));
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
        std::fprintf(stderr, "stepatt-report: %s; %s\n",
                     stepatt::design::escapedText(error.reason).c_str(), kUsage);
        return kExitUsage;
    }
    if (options.help) {
        std::printf("%s\n\n%s\n", kUsage, kHelp);
        return withOutputWritten(0);
    }
    if (options.version) {
        std::printf("stepatt-report %s\n", STEPATT_VERSION);
        return withOutputWritten(0);
    }
    return ::report(options);
}
