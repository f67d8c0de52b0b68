// SPDX-License-Identifier: GPL-3.0-or-later
// The whole report tool on any argument vector (the input split at its zero bytes): the
// arguments, then the calculation, its physics, the tolerance analysis and the output. The
// tool ends with 0, 1 or 2, never with a signal; with 2 whenever its argument parser refuses
// the arguments; and it says why on the standard error, in lines a terminal shows as they
// stand, exactly when it does not end with 0, and then with nothing on the standard output
// but the JSON that carries the message. Every figure of the positions' CSV is a number; within
// the designer's limits infinite only where the physics is: a roll-off of an output of 0 ohms,
// the input of an open position without a load, a mute position's level, a balanced design's
// CMRR where nothing turns common mode into signal (the series chain's
// window-rule TOTAL STEPS DB_TEXT also give a chain whose resistors cancel to 0 ohms, whose
// levels and output impedances are infinite). A long chain and a long Monte Carlo are cut short
// (STEPS to kMaxSteps, the trials to kMaxTrials), so that one input stays well below a second.
#include "calc/network/kind.h"
#include "calc/text/plain_number.h"
#include "fuzz_input.h"
#include "tools/report_arguments.h"
#include "tools/report_tool.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <tbb/global_control.h>
#include <vector>

using stepatt::fuzz::fail;
using stepatt::fuzz::printable;

namespace {

constexpr std::int32_t kMaxSteps = 200;
constexpr std::int64_t kMaxTrials = 100;
constexpr int kUsageStatus = 2;

std::optional<stepatt::report::Options> parsed(const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    try {
        return stepatt::report::parseArguments(views);
    } catch (const stepatt::report::UsageError&) {
        return std::nullopt;
    }
}

// The arguments with the trials and the steps cut to what a fuzzing run can afford; the
// trials first, so that the arguments they make valid get their steps cut too. The trials are
// found and read as the tool reads them ("+71040" is a count), values of other options skipped.
std::vector<std::string> affordable(std::vector<std::string> args) {
    for (std::size_t i = 0; i + 1 < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--trials" &&
            stepatt::readWholeNumber<std::int64_t>(args[i + 1]).value_or(0) > kMaxTrials) {
            args[i + 1] = std::to_string(kMaxTrials);
        }
        if (stepatt::report::optionTakesValue(args[i])) {
            ++i;
        }
    }
    const std::optional<stepatt::report::Options> options = parsed(args);
    if (!options) {
        return args;
    }
    if (options->tolerancePercent && !options->trials) {
        args.insert(args.begin(), {"--trials", std::to_string(kMaxTrials)});
    }
    const std::vector<std::string_view> views(args.begin(), args.end());
    const std::vector<std::size_t> operands = stepatt::report::operandIndices(views);
    if (!options->designFile && !options->taps && options->steps > kMaxSteps &&
        operands.size() >= 2) {
        args[operands[operands.size() - 2]] = std::to_string(kMaxSteps);
    }
    return args;
}

// Lines of well-formed UTF-8 without a control character (C0 but the line ends, DEL, C1), the
// last one ended: what a terminal shows as it stands.
bool isShownAsItStands(std::string_view text) {
    if (text.back() != '\n') {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 =
            byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F || c1 || byte == 0xC0 || byte == 0xC1 ||
            byte >= 0xF5) {
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0; from <= line.size();) {
        const std::size_t end = std::min(line.find(',', from), line.size());
        fields.push_back(line.substr(from, end - from));
        from = end + 1;
    }
    return fields;
}

// The first figure of a CSV that, unless `anyInfinity` (a window-rule chain, whose figures are
// the window's arithmetic), is NaN or infinite where the physics of a design within the limits
// gives no infinity; its column and line, or nothing.
std::optional<std::string> figureNotANumber(std::string_view csv, bool anyInfinity) {
    const std::size_t headerEnd = csv.find('\n');
    if (headerEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<std::string_view> header = fieldsOf(csv.substr(0, headerEnd));
    for (std::size_t from = headerEnd + 1; from < csv.size();) {
        const std::size_t end = std::min(csv.find('\n', from), csv.size());
        const std::string_view line = csv.substr(from, end - from);
        const std::vector<std::string_view> fields = fieldsOf(line);
        for (std::size_t i = 0; i < fields.size() && i < header.size(); ++i) {
            const bool infinite = fields[i] == "inf" || fields[i] == "-inf";
            const bool physical = anyInfinity || header[i] == "rolloff_hz" ||
                                  (header[i] == "input_ohm" && fields[i] == "inf") ||
                                  (header[i] == "cmrr_p95_db" && fields[i] == "inf") ||
                                  (header[i].ends_with("_db") && fields[i] == "-inf");
            // A window-rule chain follows the window's arithmetic: a negative total with steps
            // below 0 dB leaves its levels undefined, as the window's report shows them.
            const bool undefined = fields[i] == "nan" && !anyInfinity;
            if (undefined || (infinite && !physical)) {
                return std::string(header[i]) + " in " + std::string(line);
            }
        }
        from = end + 1;
    }
    return std::nullopt;
}

// One stream of the tool, kept in memory.
class Captured {
public:
    Captured() : m_stream(open_memstream(&m_data, &m_size)) {}
    ~Captured() {
        close();
        std::free(m_data);
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;

    std::FILE* stream() const { return m_stream; }
    std::string text() {
        close();
        return {m_data, m_size};
    }

private:
    void close() {
        if (m_stream) {
            std::fclose(m_stream);
            m_stream = nullptr;
        }
    }

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_stream;
};

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

ToolRun runTool(std::vector<std::string> args) {
    args.insert(args.begin(), "stepatt-report");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    Captured out;
    Captured err;
    std::FILE* const savedOut = stdout;
    std::FILE* const savedErr = stderr;
    stdout = out.stream();
    stderr = err.stream();
    ToolRun run;
    run.status = stepatt::report::reportToolMain(static_cast<int>(args.size()), argv.data());
    stdout = savedOut;
    stderr = savedErr;
    run.out = out.text();
    run.err = err.text();
    return run;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Two threads for the Monte Carlo, however many cores the machine has.
    static tbb::global_control threads(tbb::global_control::max_allowed_parallelism, 2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (std::size_t from = 0; !input.empty() && from <= input.size();) {
        const std::size_t end = std::min(input.find('\0', from), input.size());
        args.emplace_back(input.substr(from, end - from));
        from = end + 1;
    }
    args = affordable(std::move(args));
    const std::string where = " for " + printable(input);

    const ToolRun run = runTool(args);
    if (run.status < 0 || run.status > kUsageStatus) {
        fail("exit status " + std::to_string(run.status) + where);
    }
    // The pipeline refuses some inputs the parser lets through as usage errors too.
    if (!parsed(args) && run.status != kUsageStatus) {
        fail("exit status " + std::to_string(run.status) + " for arguments the parser refuses" +
             where);
    }
    if ((run.status == 0) != run.err.empty()) {
        fail("exit status " + std::to_string(run.status) + " with the message " +
             printable(run.err) + where);
    }
    // A failure leaves nothing on the standard output but the JSON, whose error holds it.
    const std::optional<stepatt::report::Options> options = parsed(args);
    const bool json = options && options->output == stepatt::report::Output::Json;
    if (run.status != 0 && !run.out.empty() && !json) {
        fail("exit status " + std::to_string(run.status) + " after a partial output" + where);
    }
    const bool positionsCsv = options && options->output == stepatt::report::Output::Csv &&
                              !options->designFile && !options->measuredFile;
    if (run.status == 0 && positionsCsv) {
        const bool windowRules =
            options->kind == &stepatt::network::seriesChainKind() && !options->taps;
        if (const std::optional<std::string> figure = figureNotANumber(run.out, windowRules)) {
            fail("a figure that is no number: " + printable(*figure) + where);
        }
    }
    if (!run.err.empty() && !isShownAsItStands(run.err)) {
        fail("a message a terminal would act on: " + printable(run.err) + where);
    }
    return 0;
}
