// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt-report: the report of the resistor chain on standard output, for scripts and checks.
#include "calc/float_faults.h"
#include "calc/recalculation.h"
#include "calc/text/decimal_mark.h" // isSingleCharacter

#include <charconv>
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
    "usage: stepatt-report [--e96] [--decimal-mark C] [--points] TOTAL STEPS DB_TEXT";

struct Options {
    stepatt::Series series = stepatt::Series::E24;
    std::string decimalMark = ".";
    bool points = false;
    std::int32_t total = 0;
    std::int32_t steps = 0;
    std::string dbText;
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

Options parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.empty() || arg.front() != '-') {
            break;
        }
        if (arg == "--e96") {
            options.series = stepatt::Series::E96;
        } else if (arg == "--points") {
            options.points = true;
        } else if (arg == "--decimal-mark") {
            if (++i == args.size()) {
                throw UsageError{"--decimal-mark needs a value"};
            }
            if (!stepatt::isSingleCharacter(args[i])) {
                throw UsageError{"the decimal mark '" + std::string(args[i]) +
                                 "' is not one character"};
            }
            options.decimalMark = std::string(args[i]);
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    }
    const std::size_t positional = args.size() - i;
    if (positional != 3) {
        throw UsageError{positional < 3 ? "missing arguments" : "too many arguments"};
    }
    options.total = integerArgument("TOTAL", args[i]);
    options.steps = integerArgument("STEPS", args[i + 1]);
    options.dbText = std::string(args[i + 2]);
    return options;
}

// Writes the report lines, or with --points the chart points, as the run delivers them.
class StreamReceiver : public stepatt::RecalcReceiver {
public:
    explicit StreamReceiver(bool points) : m_points(points) {}

    void clearReport() override {}
    void clearSeries(int) override {}
    void showChart() override {}
    void appendLine(std::string_view line) override {
        if (!m_points) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        }
    }
    void appendPoint(int series, double x, double y) override {
        if (m_points) {
            std::printf("%d,%.17g,%.17g\n", series, x, y);
        }
    }

private:
    bool m_points;
};

int report(const Options& options) {
    StreamReceiver receiver(options.points);
    int status = 0;
    try {
        stepatt::recalculate(
            {options.total, options.steps, options.dbText, options.series, options.decimalMark},
            receiver);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", stepatt::withFullStop(e.what()).c_str());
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
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n", kUsage);
        return 0;
    }
    Options options;
    try {
        options = parseArguments(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "stepatt-report: %s; %s\n", error.reason.c_str(), kUsage);
        return kExitUsage;
    }
    return report(options);
}
