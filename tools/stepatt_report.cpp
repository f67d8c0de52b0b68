// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt-report: the report of the resistor chain on standard output, for scripts and checks.
#include "calc/chain_physics.h"
#include "calc/design/chain_export.h"
#include "calc/design/design_analysis.h"
#include "calc/design/design_chain.h"
#include "calc/design/design_file.h"
#include "calc/float_environment.h"
#include "calc/float_faults.h"
#include "calc/input_error.h"
#include "calc/recalculation.h"
#include "calc/report_lines.h"
#include "calc/resistance_text.h"
#include "calc/text/decimal_mark.h"
#include "calc/text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kUsage =
    "usage: stepatt-report [--e96 | --series NAME] [--load OHMS] [--decimal-mark C] "
    "[--points | --csv | --json] [--help] [--version] [--] (TOTAL STEPS DB_TEXT | --taps LIST "
    "TOTAL | --design FILE)";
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
  --decimal-mark C the decimal mark of DB_TEXT and of the report's numbers (default ".")
  --points         the chart's points instead of the report: series,x,y
  --csv            one line per resistor of the report, in C notation
  --json           the inputs, the rows and the summary as one JSON document
  --help           this text
  --version        the program's version
  --               ends the options, for a DB_TEXT such as "-"

Exit status: 0 done, 1 the calculation failed or the design file could not be read (the
message on standard error), 2 wrong arguments.)";

enum class Output { Report, Points, Csv, Json };

struct Options {
    const stepatt::SeriesTable* series = nullptr; // E24 unless chosen
    std::string decimalMark = ".";
    Output output = Output::Report;
    bool outputChosen = false;
    std::optional<long double> loadOhm;
    std::optional<std::vector<long double>> taps;
    std::int32_t total = 0;
    std::int32_t steps = 0;
    std::string dbText;
    std::optional<std::string> designFile;
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string reason;
};

// A signed 32-bit decimal integer, the whole text.
std::optional<std::int32_t> parseInt32(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::int32_t integerArgument(std::string_view name, std::string_view text) {
    const auto value = parseInt32(text);
    if (!value) {
        throw UsageError{std::string(name) + " '" + std::string(text) +
                         "' is not a 32-bit integer"};
    }
    return *value;
}

// "-5", "-0.5" and "-.5" are numbers, never options.
bool isNegativeNumber(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-') {
        return false;
    }
    const char next = arg[1] == '.' && arg.size() > 2 ? arg[2] : arg[1];
    return next >= '0' && next <= '9';
}

bool isOption(std::string_view arg) {
    return !arg.empty() && arg.front() == '-' && !isNegativeNumber(arg);
}

// The code point of a one-character UTF-8 text (checked beforehand).
char32_t codePoint(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) {
        return lead;
    }
    char32_t code = lead & (0x7F >> character.size());
    for (std::size_t i = 1; i < character.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
    }
    return code;
}

bool isWhiteSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// A mark that a number could not be told from: digits, signs, the exponent's letter, spaces.
void checkDecimalMark(std::string_view mark) {
    if (!stepatt::isSingleCharacter(mark)) {
        throw UsageError{"the decimal mark '" + std::string(mark) + "' is not one character"};
    }
    const char32_t c = codePoint(mark);
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' || isWhiteSpace(c)) {
        throw UsageError{"the decimal mark '" + std::string(mark) +
                         "' would be read as part of a number"};
    }
}

void chooseSeries(Options& options, const stepatt::SeriesTable& series) {
    if (options.series && options.series != &series) {
        throw UsageError{"two different series chosen"};
    }
    options.series = &series;
}

void chooseOutput(Options& options, Output output) {
    if (options.outputChosen && options.output != output) {
        throw UsageError{"choose one of --points, --csv and --json"};
    }
    options.output = output;
    options.outputChosen = true;
}

std::string seriesNames() {
    std::string names;
    for (const stepatt::SeriesTable* series : stepatt::kStandardSeries) {
        names += names.empty() ? "" : " ";
        names += series->name;
    }
    return names;
}

// Reads the option `arg`, taking its value from args[i + 1] when it has one.
void readOption(Options& options, std::string_view arg, const std::vector<std::string_view>& args,
                std::size_t& i) {
    const auto value = [&]() -> std::string_view {
        if (++i == args.size()) {
            throw UsageError{std::string(arg) + " needs a value"};
        }
        return args[i];
    };
    if (arg == "--e96") {
        chooseSeries(options, stepatt::kE96Series);
    } else if (arg == "--series") {
        const std::string_view name = value();
        const stepatt::SeriesTable* series = stepatt::findSeries(name);
        if (!series) {
            throw UsageError{"unknown series '" + std::string(name) + "', not one of " +
                             seriesNames()};
        }
        chooseSeries(options, *series);
    } else if (arg == "--load") {
        const std::string_view text = value();
        long double load = 0.0L;
        try {
            load = stepatt::parseResistance(text);
        } catch (const stepatt::InputError& e) {
            throw UsageError{std::string("--load: ") + e.what()};
        }
        if (!(load > 0.0L) || !std::isfinite(load)) {
            throw UsageError{"--load: the load must be a positive number of ohms, not '" +
                             std::string(text) + "'"};
        }
        options.loadOhm = load;
    } else if (arg == "--taps") {
        try {
            options.taps = stepatt::parseTapList(value());
        } catch (const stepatt::InputError& e) {
            throw UsageError{std::string("--taps: ") + e.what()};
        }
    } else if (arg == "--design") {
        options.designFile = std::string(value());
    } else if (arg == "--decimal-mark") {
        const std::string_view mark = value();
        checkDecimalMark(mark);
        options.decimalMark = std::string(mark);
    } else if (arg == "--points") {
        chooseOutput(options, Output::Points);
    } else if (arg == "--csv") {
        chooseOutput(options, Output::Csv);
    } else if (arg == "--json") {
        chooseOutput(options, Output::Json);
    } else if (arg == "--help" || arg == "-h") {
        options.help = true;
    } else if (arg == "--version") {
        options.version = true;
    } else {
        throw UsageError{"unknown option '" + std::string(arg) + "'"};
    }
}

Options parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (!isOption(arg)) {
            break;
        }
        readOption(options, arg, args, i);
        if (options.help || options.version) {
            return options;
        }
    }
    const std::size_t positional = args.size() - i;
    if (options.designFile) {
        if (options.series || options.loadOhm || options.taps) {
            throw UsageError{"--design takes the series, the load and the law from the file"};
        }
        if (positional != 0) {
            throw UsageError{"--design takes every input from the file; nothing follows it"};
        }
        return options;
    }
    if (!options.series) {
        options.series = &stepatt::kE24Series;
    }
    const std::size_t wanted = options.taps ? 1 : 3;
    if (positional != wanted) {
        throw UsageError{positional < wanted ? "missing arguments" : "too many arguments"};
    }
    options.total = integerArgument("TOTAL", args[i]);
    if (!options.taps) {
        options.steps = integerArgument("STEPS", args[i + 1]);
        options.dbText = std::string(args[i + 2]);
    }
    if (options.loadOhm && options.total <= 0) {
        throw UsageError{"a load needs a positive TOTAL, not " + std::to_string(options.total)};
    }
    return options;
}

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
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }

    Output m_output;
    stepatt::ReportLines m_lines;
};

// What CSV and JSON write of a run: its rows, the finished chain's physics for each of them,
// the summary of a completed run and the message of a failed one.
struct Outcome {
    std::vector<stepatt::ChainRow> rows;
    std::vector<stepatt::TapPhysics> physics; // by the row's step; empty when the run failed
    std::optional<stepatt::RunResult> result;
    std::optional<std::string> error;
};

// The rows of a run from the arguments, as the shared writer takes them.
stepatt::ChainExport chainExport(const Options& options, Outcome outcome) {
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
    out.rows = std::move(outcome.rows);
    out.physics = std::move(outcome.physics);
    if (outcome.result) {
        out.maxErrorPercent = outcome.result->maxError;
        out.factTotalOhm = outcome.result->factTotal;
    }
    out.error = std::move(outcome.error);
    return out;
}

void writeText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// The two lines a tolerance adds to the report: how far the worst case reaches below and above
// the actual attenuation, and the worst channel match.
void writeToleranceLines(const stepatt::design::DesignSummary& summary, const std::string& mark) {
    if (!summary.worstBelowDb || !summary.worstAboveDb) {
        return;
    }
    writeText("Worst case: " + stepatt::FixedText(*summary.worstBelowDb, 2, mark) + " .. +" +
              stepatt::FixedText(*summary.worstAboveDb, 2, mark) + " dB\n");
    if (summary.worstMatchDb) {
        writeText("Channel match: " + stepatt::FixedText(*summary.worstMatchDb, 2, mark) +
                  " dB (95 %)\n");
    }
}

// A design file's inputs, as the designer computes them: its chain, and with a tolerance the
// tolerance analysis on every core.
int reportDesign(Options options) {
    stepatt::design::DesignOrError read = stepatt::design::readDesignFile(*options.designFile);
    if (const auto* refused = std::get_if<stepatt::design::DesignFileError>(&read)) {
        std::fprintf(stderr, "%s\n", stepatt::withFullStop(refused->message).c_str());
        return kExitFailure;
    }
    const stepatt::design::Design& design = std::get<stepatt::design::Design>(read);
    stepatt::design::DesignAnalysis analysis = stepatt::design::analyseDesign(design);
    std::optional<std::string> error;
    if (!analysis.complete()) {
        error = analysis.chain.failure;
    } else if (design.tolerancePercent && options.output != Output::Points) {
        try {
            stepatt::ToleranceAnalysis tolerance =
                stepatt::analyseToleranceParallel(analysis.chain.chainOhm, design.loadOhm,
                                                  stepatt::design::toleranceSettings(design));
            stepatt::design::addMatching(analysis, std::move(tolerance.taps));
        } catch (const std::exception& e) {
            error = stepatt::withFullStop(e.what());
        }
    }
    if (options.output == Output::Csv || options.output == Output::Json) {
        stepatt::ChainExport out = stepatt::design::designExport(analysis);
        if (error) {
            out.error = error;
        }
        writeText(options.output == Output::Csv ? stepatt::chainCsv(out) : stepatt::chainJson(out));
    } else {
        // The report and the points as for arguments, from the same run.
        options.series = stepatt::findSeries(design.series);
        ToolReceiver receiver(options);
        const stepatt::design::DesignInputs inputs(design);
        try {
            receiver.finish(stepatt::recalculate(inputs.inputs(), receiver));
            if (options.output == Output::Report) {
                writeToleranceLines(analysis.summary, options.decimalMark);
            }
        } catch (const std::exception& e) {
            error = stepatt::withFullStop(e.what());
        }
    }
    int status = 0;
    if (error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", error->c_str());
        status = kExitFailure;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "stepatt-report: cannot write the report\n");
        status = kExitFailure;
    }
    return status;
}

int report(const Options& options) {
    if (options.designFile) {
        return reportDesign(options);
    }
    ToolReceiver receiver(options);
    Outcome outcome;
    try {
        const stepatt::RecalcInputs inputs = recalcInputs(options);
        outcome.result = stepatt::recalculate(inputs, receiver);
        receiver.finish(*outcome.result);
        if (options.output == Output::Csv || options.output == Output::Json) {
            outcome.physics = stepatt::tapPhysics(outcome.result->standardOhm, inputs.loadOhm);
        }
    } catch (const std::exception& e) {
        outcome.error = stepatt::withFullStop(e.what());
    }
    outcome.rows = std::move(receiver.rows);
    const std::optional<std::string> error = outcome.error;
    if (options.output == Output::Csv) {
        writeText(stepatt::chainCsv(chainExport(options, std::move(outcome))));
    } else if (options.output == Output::Json) {
        writeText(stepatt::chainJson(chainExport(options, std::move(outcome))));
    }
    int status = 0;
    if (error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", error->c_str());
        status = kExitFailure;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "stepatt-report: cannot write the report\n");
        status = kExitFailure;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    stepatt::setProgramFloatEnvironment();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    Options options;
    try {
        options = parseArguments(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "stepatt-report: %s; %s\n", error.reason.c_str(), kUsage);
        return kExitUsage;
    }
    if (options.help) {
        std::printf("%s\n\n%s\n", kUsage, kHelp);
        return 0;
    }
    if (options.version) {
        std::printf("stepatt-report %s\n", STEPATT_VERSION);
        return 0;
    }
    return report(options);
}
