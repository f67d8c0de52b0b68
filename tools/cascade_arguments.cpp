// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cascade_arguments.h"

#include "calc/design/design_limits.h"
#include "calc/design/extended_text.h"
#include "calc/network/cascade.h"
#include "calc/text/float_parse.h"
#include "calc/text/plain_number.h"
#include "tools/option_values.h"
#include "tools/report_options.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace stepatt::report {
namespace {

using design::kDesignLimits;

// Reads the options of a cascade's coarse stage and checks them against the rest of the command
// line. Reading goes one option at a time through readCoarseOption, which judges each value alone
// and stores it in CoarseOptions. Whatever depends on several options waits for
// checkCascadeOptions, which needs all arguments read. A refusal leaves as a UsageError whose text
// starts with the option at fault.
constexpr std::array<std::string_view, 6> kCoarseOptions{"--coarse",       "--coarse-steps",
                                                         "--coarse-db",    "--coarse-impedance",
                                                         "--coarse-total", "--coarse-taps"};

// Finds the kind by name and refuses one that does not use the Law field, since such a kind is
// itself a cascade. The reference is to the entry findKind returns, so readCoarseOption can
// compare kinds by address.
const network::Kind& coarseKind(std::string_view name) {
    const network::Kind* kind = network::findKind(name);
    if (kind == nullptr) {
        throw UsageError{"--coarse: unknown kind '" + std::string(name) + "', not one of " +
                         network::stageKindNames()};
    }
    if (!kind->uses(network::Field::Law)) {
        throw UsageError{"--coarse: a " + std::string(kind->name()) +
                         " cannot be a stage of a cascade, being a cascade of its own; a stage "
                         "is one of " +
                         network::stageKindNames()};
    }
    return *kind;
}

// Gives kilo-ohms as typed, checked against the designer's limits; the conversion to ohms waits
// until the stage's inputs are built.
long double totalKohm(std::string_view text) {
    const std::optional<long double> value = readDecimal(text);
    if (!value) {
        throw UsageError{"--coarse-total: '" + std::string(text) +
                         "' is not a number of kilo-ohms"};
    }
    if (!design::inRange(*value, kDesignLimits.totalKohm)) {
        throw UsageError{"--coarse-total: '" + std::string(text) + "' is not " +
                         design::rangeText(kDesignLimits.totalKohm) + " kilo-ohms"};
    }
    return *value;
}

// Checks only that the text is a whole number. A zero or negative count passes here and goes on to
// checkCoarseLaw.
std::int32_t coarseSteps(std::string_view text) {
    const std::optional<std::int32_t> value = readWholeNumber<std::int32_t>(text);
    if (!value) {
        throw UsageError{"--coarse-steps: '" + std::string(text) + "' is not a whole number"};
    }
    return *value;
}

// The option of each field the coarse kind takes or needs, and what it names in a message.
void checkCoarseFields(const CoarseOptions& coarse) {
    // Needs a chosen kind: checkCascadeOptions refuses a null one before it calls this.
    const network::Kind& kind = *coarse.kind;
    const std::string with = " with --coarse " + std::string(kind.name());
    // Each row pairs "was the option given" with "does the kind use it"; the two must agree. An
    // option the kind ignores is refused instead of being dropped silently, and a needed one that
    // is absent is named.
    for (const auto& [given, uses, name] :
         {std::tuple{coarse.impedanceOhm.has_value(), kind.takes(network::kImpedanceParameter),
                     "--coarse-impedance"},
          std::tuple{coarse.totalKohm.has_value(), kind.uses(network::Field::Total),
                     "--coarse-total"}}) {
        if (given && !uses) {
            throw UsageError{std::string(name) + " has no place" + with};
        }
        if (!given && uses) {
            throw UsageError{"--coarse " + std::string(kind.name()) + " needs " + name};
        }
    }
    // A tap list and equal steps are two ways to state the same law, so only one may be given.
    // When both step options stand beside the taps, the message names --coarse-steps.
    if (coarse.taps && (coarse.steps || coarse.dbText)) {
        throw UsageError{std::string(coarse.steps ? "--coarse-steps" : "--coarse-db") +
                         " has no place beside --coarse-taps"};
    }
    // Equal steps need both halves: --coarse-steps 3 without --coarse-db is refused. Past this
    // point either the taps are set or both the step count and the dB text are, which lets later
    // code dereference them.
    if (!coarse.taps && !(coarse.steps && coarse.dbText)) {
        throw UsageError{"--coarse " + std::string(kind.name()) +
                         " needs --coarse-steps and --coarse-db, or --coarse-taps"};
    }
}

// A stage's positions and its deepest level, as its options give them; no depth for a dB text
// that is no number (the kind says so).
struct StageExtent {
    std::size_t positions = 0;
    std::optional<long double> deepestDb;
};

// Works out a stage's extent from its options alone, before any network is built. With taps given,
// the steps and dB text are ignored.
StageExtent extentOf(const std::optional<std::vector<long double>>& taps, std::int32_t steps,
                     std::string_view dbText, std::string_view mark) {
    if (taps) {
        // The last tap is taken as the deepest, so this counts on a list in ascending order.
        return {taps->size(), taps->empty() ? 0 : taps->back()};
    }
    // N steps give N + 1 positions, the extra one being the top. For 3 steps of 20 dB that is 4
    // positions, with a deepest level of 60 dB. A negative count is taken as 0 before the cast,
    // which would otherwise turn it into a huge unsigned number.
    StageExtent extent{static_cast<std::size_t>(std::max(steps, 0)) + 1, std::nullopt};
    try {
        extent.deepestDb = ParseFloatText(std::string(dbText), std::string(mark)) * steps;
    } catch (const EConvertError&) {
        // Left to the kind, which names the text.
    }
    return extent;
}

// Runs after checkCoarseFields, which guarantees that the step count and dB text dereferenced
// below are set when there are no taps.
void checkCoarseLaw(const Options& options) {
    const CoarseOptions& coarse = options.coarse;
    if (coarse.taps) {
        checkTapLimits("--coarse-taps", *coarse.taps, *coarse.kind);
        // The list includes the top, so a single entry would leave the stage nothing to switch to.
        if (coarse.taps->size() < 2) {
            throw UsageError{"--coarse-taps: a coarse stage needs at least one tap below its top"};
        }
        return;
    }
    checkEqualSteps({"--coarse-steps", *coarse.steps, "--coarse-db", *coarse.dbText},
                    options.decimalMark);
}

// The combined positions within the cascade's limit and the deepest within the designer's.
void checkCombined(const Options& options) {
    const CoarseOptions& coarse = options.coarse;
    // The fallbacks 0 and "" stand in only when taps are given, and extentOf does not look at them
    // then.
    const StageExtent coarseExtent = extentOf(coarse.taps, coarse.steps.value_or(0),
                                              coarse.dbText.value_or(""), options.decimalMark);
    const StageExtent fineExtent =
        extentOf(options.taps, options.steps, options.dbText, options.decimalMark);
    // Every coarse position combines with every fine one, so the counts multiply: 3 coarse steps
    // and 10 fine steps make 4 * 11 = 44 positions.
    const std::size_t combined = coarseExtent.positions * fineExtent.positions;
    if (combined > network::kMaxCascadePositions) {
        throw UsageError{std::string(coarse.taps ? "--coarse-taps" : "--coarse-steps") + ": " +
                         std::to_string(coarseExtent.positions) + " coarse positions and " +
                         std::to_string(fineExtent.positions) + " fine positions make " +
                         std::to_string(combined) + " combined positions; a cascade has at most " +
                         std::to_string(network::kMaxCascadePositions)};
    }
    // Without both depths there is no sum to check. The position count needs no dB text and has
    // been checked by now.
    if (!coarseExtent.deepestDb || !fineExtent.deepestDb) {
        return;
    }
    // Attenuations in dB add: a coarse stage down to 60 dB and a fine one down to 20 dB reach 80
    // dB. Each stage may be within the limit alone while the sum is not.
    const long double deepest = *coarseExtent.deepestDb + *fineExtent.deepestDb;
    if (!design::inRange(deepest, kDesignLimits.deepestDb)) {
        throw UsageError{std::string(coarse.taps ? "--coarse-taps" : "--coarse-db") +
                         ": the coarse stage's " + design::shortestText(*coarseExtent.deepestDb) +
                         " dB and the fine stage's " + design::shortestText(*fineExtent.deepestDb) +
                         " dB reach " + design::shortestText(deepest) +
                         " dB; the deepest combined position must be " +
                         design::rangeText(kDesignLimits.deepestDb) + " dB"};
    }
}

// The outputs and options a cascade has: the report, --csv, --json, --parts, --bill, --spice
// COARSE,FINE, and a measured list matched to both stages.
void checkCascadeOutputs(const Options& options) {
    // The rows are tried in order, so with several misplaced options the first one listed here is
    // reported.
    for (const auto& [given, name] :
         {std::pair{options.output == Output::Points, "--points"},
          std::pair{options.output == Output::Firmware, "--firmware"},
          std::pair{options.output == Output::CheckSheet, "--check-sheet"},
          std::pair{options.parameters.flag(network::kMuteParameter), "--mute"}}) {
        if (given) {
            throw UsageError{std::string(name) + " has no place in a cascade (--coarse)"};
        }
    }
    // The sheet's CSV tells a part by its position and role alone, which both stages have.
    if ((options.measuredFile || options.sheet) && options.output == Output::Csv) {
        throw UsageError{"--csv: the matching's sheet as CSV names no parts, and a cascade's two "
                         "stages have parts of the same position and role; the report and "
                         "--json name each part with its stage"};
    }
    // A single position number does not pick one position of each stage. This check also lets the
    // netlist code dereference spiceCombined without testing it.
    if (options.output == Output::Spice && !options.spiceCombined) {
        throw UsageError{"--spice: a cascade's position is COARSE,FINE, such as 3,2, not '" +
                         std::to_string(options.spicePosition.value_or(0)) + "'"};
    }
}

} // namespace

bool isCoarseOption(std::string_view arg) {
    return std::ranges::find(kCoarseOptions, arg) != kCoarseOptions.end();
}

// Expects an `arg` that isCoarseOption accepts. A repeated option overwrites its earlier value,
// except --coarse, where a second, different kind is refused.
void readCoarseOption(CoarseOptions& coarse, std::string_view arg, std::string_view value) {
    // Kept so that checkCascadeOptions can name an option the user really typed when --coarse
    // itself is absent.
    if (coarse.firstOption.empty()) {
        coarse.firstOption = std::string(arg);
    }
    if (arg == "--coarse") {
        const network::Kind& kind = coarseKind(value);
        // Compares addresses, not the typed text; repeating the same kind is allowed.
        if (coarse.kind != nullptr && coarse.kind != &kind) {
            throw UsageError{"--coarse: two different kinds chosen, " +
                             std::string(coarse.kind->name()) + " and " + std::string(kind.name())};
        }
        coarse.kind = &kind;
    } else if (arg == "--coarse-steps") {
        coarse.steps = coarseSteps(value);
    } else if (arg == "--coarse-db") {
        coarse.dbText = std::string(value);
    } else if (arg == "--coarse-impedance") {
        coarse.impedanceOhm =
            ohmsOption(arg, value, design::numberRange(network::kImpedanceParameter));
    } else if (arg == "--coarse-total") {
        coarse.totalKohm = totalKohm(value);
    } else {
        // The remaining option is --coarse-taps. A name added to kCoarseOptions without a branch
        // of its own above would have its value read as a tap list here.
        coarse.taps = tapList(arg, value);
    }
}

// The order of the checks matters: the kind is tested before anything dereferences it, and the
// fields before the law that relies on them.
void checkCascadeOptions(const Options& options) {
    if (!options.cascade()) {
        // Outside a cascade the one thing left to refuse is a COARSE,FINE position, which has no
        // second stage to refer to.
        if (options.spiceCombined) {
            throw UsageError{"--spice: a coarse and a fine position, " +
                             std::to_string(options.spiceCombined->first) + "," +
                             std::to_string(options.spiceCombined->second) +
                             ", name a position of a cascade (--coarse) only"};
        }
        return;
    }
    const CoarseOptions& coarse = options.coarse;
    // Other coarse options were given but no kind: --coarse-db 20 alone is answered with
    // "--coarse-db needs --coarse KIND".
    if (coarse.kind == nullptr) {
        throw UsageError{coarse.firstOption + " needs --coarse KIND"};
    }
    // The fine stage is the one --kind chooses, and it must meet the same condition as the coarse
    // kind in coarseKind.
    if (!options.kind->uses(network::Field::Law)) {
        throw UsageError{"--kind: a " + std::string(options.kind->name()) +
                         " cannot be a stage of a cascade, being a cascade of its own; a stage "
                         "is one of " +
                         network::stageKindNames()};
    }
    checkCascadeOutputs(options);
    checkCoarseFields(coarse);
    checkCoarseLaw(options);
    checkCombined(options);
}

// "3,2" gives the pair 3 and 2, still counted from 1, while "3" gives none and can be read as a
// plain position. "0,2" throws. Upper bounds are not checked here, because the number of positions
// is known only once the cascade is worked.
std::optional<std::pair<long long, long long>> combinedSpicePosition(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    // Splits at the first comma; all text after it has to be the fine number.
    const std::optional<long long> coarse = readWholeNumber<long long>(text.substr(0, comma));
    const std::optional<long long> fine = readWholeNumber<long long>(text.substr(comma + 1));
    if (!coarse || !fine || *coarse < 1 || *fine < 1) {
        throw UsageError{"--spice: '" + std::string(text) +
                         "' is not COARSE,FINE, two position numbers from 1"};
    }
    return std::pair{*coarse, *fine};
}

} // namespace stepatt::report
