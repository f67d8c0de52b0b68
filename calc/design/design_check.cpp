// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_check.h"

#include "calc/design/design_kinds.h"
#include "calc/design/design_pipeline.h"
#include "calc/design/extended_text.h"
#include "calc/design/quoted_text.h"
#include "calc/input_error.h"
#include "calc/network/balanced_parameters.h"
#include "calc/network/cascade.h"
#include "calc/network/kind.h"
#include "calc/network/shared_parameters.h"
#include "calc/series_table.h"

#include <algorithm>
#include <cmath>

namespace stepatt::design {
namespace {

// Checks a design field by field and returns the first problem found, or nothing when the design
// can be used. Single values go through checkNumber, checkCount and checkParameter, which word
// their refusals through one helper and the caller's namer. checkDesign runs the plain fields
// first, then the kind with a trial run of its design, and last the coarse stage of a cascade.
// That order matters, because later checks calculate with values that earlier ones have already
// accepted. Nothing is shared between calls, and the design passed in is not changed.
std::string quoted(std::string_view text) {
    return quotedText(text);
}

// Builds every refusal that opens with a field's name: the namer is called with opening set, and
// the reason follows after a space, so a reason has to start with its verb. The field is copied
// into the result, which therefore doesn't depend on the view in the reference.
DesignProblem problem(const FieldRef& about, const FieldNamer& name, const std::string& reason) {
    return {std::string(about.field), about.entry, name(about, true) + " " + reason};
}

FieldRef entryOf(std::size_t index) {
    return {field::kTapsDb, index};
}

std::string entriesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

// Whole 1/divisions steps: the value must be the extended nearest to k / divisions, which
// is also what the decimal text of such a step (say "2.35") reads as.
bool isWholeDivision(long double value, int divisions) {
    // With 20 divisions, 2.35 gives 47 steps and 47 / 20 is 2.35 again, while 2.33 gives 46.6, is
    // rounded to 47 and comes back as 2.35, so it is refused. The comparison is exact on purpose:
    // where long double is wider than double, a 2.35 that has passed through a double no longer
    // matches.
    const long double steps = std::nearbyint(value * divisions);
    return steps / divisions == value;
}

// Takes a whole reference, not just a field name, so that a tap can be reported with its index;
// checkNumber is the same check for a field without entries.
std::optional<DesignProblem> checkNumberOf(const FieldRef& about, long double value,
                                           const NumberRange& range, const FieldNamer& name) {
    if (inRange(value, range)) {
        return std::nullopt;
    }
    return problem(about, name, "is " + shortestText(value) + "; it must be " + rangeText(range));
}

std::optional<DesignProblem> checkUniform(const EqualSteps& law, const FieldNamer& name) {
    // Both numbers have to be within their own limits before they are multiplied below.
    if (auto p = checkCount(field::kPositions, law.positions, kDesignLimits.positions, name)) {
        return p;
    }
    if (auto p = checkNumber(field::kDbPerStep, law.dbPerStep, kDesignLimits.dbPerStep, name)) {
        return p;
    }
    if (!isWholeDivision(law.dbPerStep, kDesignLimits.dbPerStepDivisions)) {
        const long double step = 1.0L / kDesignLimits.dbPerStepDivisions;
        return problem({field::kDbPerStep, std::nullopt}, name,
                       "is " + shortestText(law.dbPerStep) + "; it must be a multiple of " +
                           shortestText(step));
    }
    // The first position is at 0 dB, so 24 positions of 2 dB reach 23 * 2 = 46 dB. Two values that
    // are each allowed can still go too deep together, and the problem is then put on the step,
    // with the positions named in the message.
    const long double deepest = static_cast<long double>(law.positions - 1) * law.dbPerStep;
    if (!inRange(deepest, kDesignLimits.deepestDb)) {
        return problem({field::kDbPerStep, std::nullopt}, name,
                       "is " + shortestText(law.dbPerStep) + "; with " +
                           std::to_string(law.positions) + " positions the deepest is " +
                           shortestText(deepest) + " dB, and it must be " +
                           rangeText(kDesignLimits.deepestDb) + " dB");
    }
    return std::nullopt;
}

std::optional<DesignProblem> checkTaps(const TapList& law, const FieldNamer& name) {
    const std::vector<long double>& taps = law.tapDb;
    const CountRange& count = kDesignLimits.taps;
    // The length comes first and concerns the list as a whole, so this problem carries no entry
    // index.
    if (!inRange(static_cast<std::int64_t>(taps.size()), count)) {
        const std::string has = taps.empty() ? "is empty" : "has " + entriesText(taps.size());
        return problem({field::kTapsDb, std::nullopt}, name,
                       has + "; it must have " + rangeText(count) + " entries, 0 first");
    }
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const std::string value = shortestText(taps[i]);
        // The test is for exactly 0, and it leaves every later entry with a predecessor to be
        // compared with.
        if (i == 0 && taps[0] != 0) {
            return problem(entryOf(0), name, "is " + value + "; the list must start at 0");
        }
        // Written as a negated "greater than" so that a NaN, which compares false with everything,
        // is refused here too. In the list 0, 2, 2 the problem is entry 2, the later of the equal
        // pair.
        if (i > 0 && !(taps[i] > taps[i - 1])) {
            return problem(entryOf(i), name,
                           "is " + value + ", not above " + name(entryOf(i - 1), false) + " (" +
                               shortestText(taps[i - 1]) + "); the taps must increase");
        }
        if (auto p = checkNumberOf(entryOf(i), taps[i], kDesignLimits.tapDb, name)) {
            return p;
        }
        // Reached only by a tap that is above the one before it, so a repeated value gets the
        // message about increasing taps and this one is left for gaps that are positive but too
        // small.
        if (i > 0 && taps[i] - taps[i - 1] < kDesignLimits.leastTapStepDb) {
            return problem(entryOf(i), name,
                           "is " + value + ", within " +
                               shortestText(kDesignLimits.leastTapStepDb) + " dB of " +
                               name(entryOf(i - 1), false) + " (" + shortestText(taps[i - 1]) +
                               "); the taps must be at least that far apart");
        }
    }
    return std::nullopt;
}

// A field that may hold nothing: nothing is always within its limits.
std::optional<DesignProblem> checkOptional(std::string_view field,
                                           const std::optional<long double>& value,
                                           const NumberRange& range, const FieldNamer& name) {
    return value ? checkNumber(field, *value, range, name) : std::nullopt;
}

std::optional<DesignProblem> checkRounding(const network::Kind& kind, std::string_view rounding,
                                           const FieldNamer& name) {
    // The names are gathered while searching, so that a failed search already has the full list
    // for its message.
    std::string names;
    for (const network::Rounding each : kind.roundings()) {
        if (network::roundingName(each) == rounding) {
            return std::nullopt;
        }
        names += names.empty() ? "" : ", ";
        names += network::roundingName(each);
    }
    return problem({network::kRoundingParameter.key, std::nullopt}, name,
                   "is " + quotedText(rounding) + "; the " + std::string(kind.title()) +
                       " rounds by " + names);
}

// The parameters the kind takes, each within its row's limits, in the order of its table; the
// rounding among the kind's own.
std::optional<DesignProblem> checkKindParameters(const network::Kind& kind,
                                                 const network::ParameterValues& values,
                                                 const FieldNamer& name) {
    for (const network::Parameter& row : kind.parameters()) {
        // A missing decimal has to be caught here, because checkParameter accepts a value that
        // holds neither a number, a count nor a choice.
        if (row.type == network::ParameterType::Decimal && !values.optionalDecimal(row)) {
            return problem({row.key, std::nullopt}, name,
                           "is missing; the " + std::string(kind.title()) + " needs it");
        }
        // The rounding is compared with the roundings this kind offers, not with the choices of
        // the shared row, which is why it doesn't go through checkParameter.
        if (row.key == network::kRoundingParameter.key) {
            if (auto p = checkRounding(kind, values.choice(row), name)) {
                return p;
            }
        } else if (auto p = checkParameter(row, values.value(row), name)) {
            return p;
        }
    }
    // Runs only once each parameter has passed, since it works out a depth from them.
    return checkLastPosition(kind, values, name);
}

// The balanced form among the kind's, and a common-mode impedance the load allows.
std::optional<DesignProblem> checkBalanced(const network::Kind& kind, const Design& design,
                                           const FieldNamer& name) {
    for (const network::Parameter* row : network::kBalancedParameters) {
        if (auto p = checkParameter(*row, design.parameters.value(*row), name)) {
            return p;
        }
    }
    // Read only after the balanced parameters have passed. Nothing here means that the design is
    // unbalanced, and then there is no form or common-mode impedance to check.
    const std::optional<network::BalancedInputs> balanced = balancedInputs(design);
    if (!balanced) {
        return std::nullopt;
    }
    // The H form needs a kind that can split its series arms between the two legs.
    if (balanced->form == network::BalancedForm::H && !kind.splitsSeriesArms()) {
        return problem({network::kBalancedParameter.key, std::nullopt}, name,
                       "is \"h\"; the " + std::string(kind.title()) +
                           " has no H form, it is balanced in legs");
    }
    // Compared only when both values are given. With a load of 10000 ohms, 4000 is refused because
    // 2 * 4000 is less than 10000, while 5000 is just enough.
    if (balanced->commonModeOhm && design.loadOhm &&
        2 * *balanced->commonModeOhm < *design.loadOhm) {
        return problem({network::kCommonModeParameter.key, std::nullopt}, name,
                       "is " + shortestText(*balanced->commonModeOhm) +
                           "; it must be at least half the load (" + shortestText(*design.loadOhm) +
                           " ohms), the common-mode impedance of each leg");
    }
    return std::nullopt;
}

// The network a design asks for: the kind's, or its balanced one.
void designNetwork(const network::Kind& kind, const Design& design, const DesignInputs& inputs) {
    // The network itself is thrown away: what counts is whether designing it throws, which
    // checkKind turns into a problem.
    if (const std::optional<network::BalancedInputs> balanced = balancedInputs(design)) {
        (void)network::designBalanced(kind, inputs.inputs(), *balanced);
    } else {
        (void)kind.design(inputs.inputs());
    }
}

// The kind named, its fields, and whether it can design from them: a load it cannot drive is
// the load's problem.
std::optional<DesignProblem> checkKind(const Design& design, const FieldNamer& name) {
    const network::Kind* kind = network::findKind(design.kind);
    // Finding a kind is not enough: its own name must also equal the text exactly, so another
    // spelling that the lookup might accept is still refused.
    if (kind == nullptr || kind->name() != design.kind) {
        std::string names;
        for (const network::Kind* each : network::kinds()) {
            names += names.empty() ? "" : ", ";
            names += each->name();
        }
        return problem({field::kKind, std::nullopt}, name,
                       "is " + quotedText(design.kind) + "; it must be one of " + names);
    }
    if (auto p = checkKindParameters(*kind, design.parameters, name)) {
        return p;
    }
    if (auto p = checkOptional(field::kCapacitancePf, design.capacitancePf,
                               kDesignLimits.capacitancePf, name)) {
        return p;
    }
    if (auto p = checkBalanced(*kind, design, name)) {
        return p;
    }
    // The last step of the check, run only on fields that have passed their own limits. It finds
    // what no single range can show, such as a load that the kind cannot drive. Exceptions other
    // than the two caught here go on to the caller.
    try {
        // A kind refuses inputs before it rounds: the nearest values spare the check a search.
        Design nearest = design;
        // The rounding is changed in a copy, so the caller's design keeps its own. The user's
        // rounding was already checked with the kind's parameters, so replacing it here hides no
        // error.
        nearest.parameters.setChoice(network::kRoundingParameter,
                                     network::roundingName(network::Rounding::Nearest));
        const DesignInputs inputs(nearest);
        designNetwork(*kind, nearest, inputs);
    } catch (const network::FieldError& error) {
        // This error knows its field, so the problem is put on that field and the namer's name
        // goes before the error's own text.
        const std::string_view field = error.field();
        return DesignProblem{std::string(field), std::nullopt,
                             name({field, std::nullopt}, true) + ": " + error.what()};
    } catch (const InputError& error) {
        // An error without a field is put on the kind, and its text is used as it stands, without
        // a name from the namer.
        return DesignProblem{std::string(field::kKind), std::nullopt, error.what()};
    }
    return std::nullopt;
}

std::size_t lawPositions(const Law& law) {
    if (const auto* uniform = std::get_if<EqualSteps>(&law)) {
        // A negative count would become a huge number when converted to an unsigned type, so it is
        // taken as 0.
        return static_cast<std::size_t>(std::max(uniform->positions, 0));
    }
    return std::get<TapList>(law).tapDb.size();
}

long double deepestDbOf(const Law& law) {
    if (const auto* uniform = std::get_if<EqualSteps>(&law)) {
        // Counts steps, not positions, as checkUniform does.
        return uniform->dbPerStep * (uniform->positions - 1);
    }
    const std::vector<long double>& taps = std::get<TapList>(law).tapDb;
    // The last tap is the deepest only because checkTaps insists on an increasing list, so the law
    // should be checked before this is called.
    return taps.empty() ? 0 : taps.back();
}

bool isStageKind(std::string_view name) {
    // A stage needs a kind that takes a law, because the cascade's positions and depth are worked
    // out from the laws of the two stages. The name has to be spelled exactly, as in checkKind.
    const network::Kind* kind = network::findKind(name);
    return kind != nullptr && kind->name() == name && kind->uses(network::Field::Law);
}

// The coarse stage's fields, then the two stages together: each a rotary kind, the combined
// positions within the cascade's limit and the deepest within the design's.
std::optional<DesignProblem> checkCoarse(const Design& design, const FieldNamer& name) {
    // The caller must have made sure that there is a coarse stage, and must have checked the
    // design's own law, which is the fine stage's and is used below without another check.
    const CoarseStage& coarse = *design.coarse;
    if (!isStageKind(coarse.kind)) {
        return problem({field::kCoarseKind, std::nullopt}, name,
                       "is " + quotedText(coarse.kind) + "; a stage of a cascade is one of " +
                           network::stageKindNames());
    }
    // Lets checkLaw serve the coarse stage too: the prefix and a dot go before the field, so that
    // a message about a tap shows which stage it belongs to. The joined text is a local that the
    // new reference only points into, so a namer must not keep the reference after it returns.
    const FieldNamer stageName = [&name](const FieldRef& about, bool opening) {
        const std::string full = std::string(field::kCoarse) + "." + std::string(about.field);
        return name({full, about.entry}, opening);
    };
    if (auto p = checkLaw(coarse.law, stageName)) {
        return p;
    }
    // The coarse stage's total has the same limits as the design's own.
    if (auto p =
            checkNumber(field::kCoarseTotalKohm, coarse.totalKohm, kDesignLimits.totalKohm, name)) {
        return p;
    }
    if (auto p = checkNumber(field::kCoarseImpedanceOhm, coarse.impedanceOhm,
                             numberRange(network::kImpedanceParameter), name)) {
        return p;
    }
    // checkKind has already accepted this name as a kind; the question here is whether that kind
    // can be a stage.
    if (!isStageKind(design.kind)) {
        return problem({field::kKind, std::nullopt}, name,
                       "is " + quotedText(design.kind) +
                           ", which cannot be the fine stage of a cascade; a stage is one of " +
                           network::stageKindNames());
    }
    // The first of the balanced names is the unbalanced form, so any other choice rules out a
    // cascade.
    if (design.parameters.choice(network::kBalancedParameter) != network::kBalancedNames[0]) {
        return problem({field::kCoarse, std::nullopt}, name,
                       "is a coarse stage; a cascade is unbalanced, and this design is balanced");
    }
    // Each coarse position is combined with each fine one, so 12 coarse and 24 fine positions make
    // 288. Both laws have passed their checks by now, which keeps the factors within the limits
    // for a single law.
    const std::size_t combined = lawPositions(coarse.law) * lawPositions(design.law);
    if (combined > network::kMaxCascadePositions) {
        return problem(
            {field::kCoarseLaw, std::nullopt}, name,
            "has " + std::to_string(lawPositions(coarse.law)) + " positions and the fine stage " +
                std::to_string(lawPositions(design.law)) + ", which make " +
                std::to_string(combined) + " combined positions; a cascade has at most " +
                std::to_string(network::kMaxCascadePositions));
    }
    // Decibels of stages in series add up: a coarse stage down to 40 dB and a fine one down to 10
    // dB reach 50 dB. Either may be allowed alone while the sum is too deep.
    const long double deepest = deepestDbOf(coarse.law) + deepestDbOf(design.law);
    if (!inRange(deepest, kDesignLimits.deepestDb)) {
        return problem({field::kCoarseLaw, std::nullopt}, name,
                       "reaches " + shortestText(deepestDbOf(coarse.law)) +
                           " dB and the fine stage " + shortestText(deepestDbOf(design.law)) +
                           " dB, " + shortestText(deepest) +
                           " dB together; the deepest combined position must be " +
                           rangeText(kDesignLimits.deepestDb) + " dB");
    }
    return std::nullopt;
}

} // namespace

std::string fileFieldName(const FieldRef& field, bool /*opening*/) {
    std::string name(field.field);
    // The name in a file is the same wherever it stands in a message, so only the entry matters
    // here and the opening flag is ignored.
    if (field.entry) {
        name += '[';
        name += std::to_string(*field.entry);
        name += ']';
    }
    return name;
}

std::optional<DesignProblem> checkNumber(std::string_view field, long double value,
                                         const NumberRange& range, const FieldNamer& name) {
    return checkNumberOf({field, std::nullopt}, value, range, name);
}

std::optional<DesignProblem> checkCount(std::string_view field, std::int64_t value,
                                        const CountRange& range, const FieldNamer& name) {
    if (inRange(value, range)) {
        return std::nullopt;
    }
    return problem({field, std::nullopt}, name,
                   "is " + std::to_string(value) + "; it must be " + rangeText(range));
}

std::optional<DesignProblem> checkLaw(const Law& law, const FieldNamer& name) {
    if (const auto* uniform = std::get_if<EqualSteps>(&law)) {
        return checkUniform(*uniform, name);
    }
    // The law is either equal steps or a list, so what is not the first must be the second; a
    // third alternative would make std::get throw here.
    return checkTaps(std::get<TapList>(law), name);
}

std::optional<DesignProblem> checkSource(long double ohms, const FieldNamer& name) {
    return checkParameter(network::kSourceParameter, ohms, name);
}

std::optional<DesignProblem> checkParameter(const network::Parameter& parameter,
                                            const network::ParameterValue& value,
                                            const FieldNamer& name) {
    const FieldRef about{parameter.key, std::nullopt};
    if (const auto* number = std::get_if<long double>(&value)) {
        // Asks the parameter itself and not just its range, because a row may allow a value
        // outside it, as the source allows 0.
        if (parameterAllows(parameter, *number)) {
            return std::nullopt;
        }
        return problem(about, name,
                       "is " + shortestText(*number) + "; it must be " +
                           parameterRangeText(parameter));
    }
    if (const auto* count = std::get_if<std::int64_t>(&value)) {
        return checkCount(parameter.key, *count, countRange(parameter), name);
    }
    if (const auto* choice = std::get_if<std::string>(&value)) {
        // The choice must match one of the row's exactly, letter case included.
        if (std::ranges::find(parameter.choices, *choice) != parameter.choices.end()) {
            return std::nullopt;
        }
        return problem(about, name,
                       "is " + quotedText(*choice) + "; it must be " +
                           network::choicesText(parameter, quoted));
    }
    return std::nullopt;
}

std::optional<DesignProblem> checkLastPosition(const network::Kind& kind,
                                               const network::ParameterValues& values,
                                               const FieldNamer& name) {
    const std::optional<network::LastPosition> last = kind.lastPosition(values);
    // Nothing to check for a kind whose parameters do not place its last position; there the depth
    // is left to the check of the law.
    if (!last || inRange(last->db, kDesignLimits.deepestDb)) {
        return std::nullopt;
    }
    const std::string_view positionName = designKindOf(kind).positionName;
    // The problem is put on the parameter that sets the depth, and its value is read as a decimal,
    // so the values should have passed checkParameter before this is called.
    return problem({last->setBy->key, std::nullopt}, name,
                   "is " + shortestText(values.decimal(*last->setBy)) + "; with " + last->with +
                       " the last " + std::string(positionName) + " is " + shortestText(last->db) +
                       " dB deep, and it must be " + rangeText(kDesignLimits.deepestDb) + " dB");
}

std::optional<DesignProblem> checkSeries(std::string_view series, const FieldNamer& name) {
    // The name as the series spells it: a design file names it one way only.
    std::string names;
    // Compares with each table's own name and gathers the names on the way, for the message if
    // none matches.
    for (const SeriesTable* table : kStandardSeries) {
        if (table->name == series) {
            return std::nullopt;
        }
        names += names.empty() ? "" : ", ";
        names += table->name;
    }
    return problem({field::kSeries, std::nullopt}, name,
                   "is " + quotedText(series) + "; it must be one of " + names);
}

std::optional<DesignProblem> checkDesign(const Design& design, const FieldNamer& name) {
    const DesignLimits& limits = kDesignLimits;
    if (auto p = checkNumber(field::kTotalKohm, design.totalKohm, limits.totalKohm, name)) {
        return p;
    }
    if (auto p = checkLaw(design.law, name)) {
        return p;
    }
    if (auto p = checkSeries(design.series, name)) {
        return p;
    }
    if (auto p = checkOptional(field::kLoadOhm, design.loadOhm, limits.loadOhm, name)) {
        return p;
    }
    if (auto p = checkOptional(field::kTolerancePercent, design.tolerancePercent,
                               limits.tolerancePercent, name)) {
        return p;
    }
    // Checked even when there is no tolerance, so a trial count outside its limits is refused
    // although no Monte Carlo would use it.
    if (auto p = checkCount(field::kTrials, design.trials, limits.trials, name)) {
        return p;
    }
    if (auto p = checkOptional(field::kTwoPartAbovePercent, design.twoPartAbovePercent,
                               limits.twoPartAbovePercent, name)) {
        return p;
    }
    // Has to come after the total, the law, the series and the load, because checkKind builds the
    // core's inputs from them and runs a design.
    if (auto p = checkKind(design, name)) {
        return p;
    }
    // Comes last because it combines the coarse stage with the design's law and kind, both
    // accepted above.
    if (design.coarse) {
        return checkCoarse(design, name);
    }
    return std::nullopt;
}

} // namespace stepatt::design
