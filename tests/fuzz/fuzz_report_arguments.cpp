// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's arguments on any argument vector (the input split at its zero bytes): the
// parser gives options or a usage error naming what is wrong, never anything else, and the
// same every time; the options it gives keep the rules the parser stands for.
#include "calc/design/design_limits.h"
#include "fuzz_input.h"
#include "tools/report_arguments.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using stepatt::fuzz::fail;
using stepatt::fuzz::printable;
using stepatt::report::Options;
using stepatt::report::Output;
using stepatt::report::UsageError;

namespace {

struct Parsed {
    std::optional<Options> options;
    std::optional<std::string> usage;
};

Parsed parse(const std::vector<std::string_view>& args, const std::string& where) {
    Parsed parsed;
    try {
        parsed.options = stepatt::report::parseArguments(args);
    } catch (const UsageError& error) {
        parsed.usage = error.reason;
    } catch (...) {
        fail("neither options nor a usage error" + where);
    }
    return parsed;
}

// The words a usage error may name: an argument, one of the tool's own names, or the count.
bool namesSomething(const std::string& reason, const std::vector<std::string_view>& args) {
    for (const std::string_view arg : args) {
        if (!arg.empty() && reason.find(arg) != std::string::npos) {
            return true;
        }
    }
    for (const char* word : {"--", "TOTAL", "STEPS", "series", "decimal mark", "arguments", "''"}) {
        if (reason.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether `option` is among the words before the "--" that ends the options; a word right after
// an option that takes a value is that value, "--" included.
bool asked(const std::vector<std::string_view>& args, std::string_view option) {
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == option) {
            return true;
        }
        if (stepatt::report::optionTakesValue(args[i])) {
            ++i;
        }
    }
    return false;
}

void checkOptions(const Options& o, const std::vector<std::string_view>& args,
                  const std::string& where) {
    if (o.help || o.version) {
        if (o.help && !asked(args, "--help") && !asked(args, "-h")) {
            fail("help not asked for" + where);
        }
        if (o.version && !asked(args, "--version")) {
            fail("version not asked for" + where);
        }
        return;
    }
    if (o.designFile) {
        if (o.series || o.loadOhm || o.taps || o.tolerancePercent || o.trials || o.seed) {
            fail("--design beside another input" + where);
        }
        return;
    }
    if (!o.series) {
        fail("no series" + where);
    }
    if (o.tolerancePercent && !(*o.tolerancePercent > 0 && *o.tolerancePercent < 50)) {
        fail("a tolerance out of its range" + where);
    }
    if (o.trials && (*o.trials < stepatt::kMinTrials || *o.trials > stepatt::kMaxTrials)) {
        fail("trials out of their range" + where);
    }
    if (!o.tolerancePercent && (o.trials || o.seed)) {
        fail("--trials or --seed without --tolerance" + where);
    }
    if (o.tolerancePercent && o.output == Output::Points) {
        fail("--tolerance with --points" + where);
    }
    // The series chain's load needs its total; the other kinds have none.
    const bool hasTotal = o.kind && o.kind->uses(stepatt::network::Field::Total);
    if (o.loadOhm && !(*o.loadOhm > 0 && (o.total > 0 || !hasTotal))) {
        fail("a load without a positive total" + where);
    }
    // The limits the designer keeps.
    if (o.loadOhm &&
        !stepatt::design::inRange(*o.loadOhm, stepatt::design::kDesignLimits.loadOhm)) {
        fail("a load beyond its limits" + where);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t from = 0; !input.empty() && from <= input.size();) {
        const std::size_t end = std::min(input.find('\0', from), input.size());
        args.emplace_back(input.data() + from, end - from);
        from = end + 1;
    }
    const std::string where = " for " + printable(input);

    const Parsed parsed = parse(args, where);
    const Parsed again = parse(args, where);
    if (parsed.usage != again.usage || parsed.options.has_value() != again.options.has_value()) {
        fail("two answers" + where);
    }
    if (parsed.usage) {
        if (parsed.usage->empty() || !namesSomething(*parsed.usage, args)) {
            fail("a usage error that names nothing: " + printable(*parsed.usage) + where);
        }
        return 0;
    }
    checkOptions(*parsed.options, args, where);
    return 0;
}
