// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_check.h"

#include "calc/design/design_chain.h"
#include "calc/design/extended_text.h"
#include "calc/design/quoted_text.h"
#include "calc/input_error.h"
#include "calc/network/kind.h"
#include "calc/series_table.h"

#include <algorithm>
#include <cmath>

namespace stepatt::design {
namespace {

DesignProblem problem(std::string field, const std::string& message) {
    return {field, field + " " + message};
}

std::string entryField(std::size_t index) {
    return std::string(field::kTapsDb) + "[" + std::to_string(index) + "]";
}

std::string entriesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

// Whole 1/divisions steps: the value must be the extended nearest to k / divisions, which
// is also what the decimal text of such a step (say "2.35") reads as.
bool isWholeDivision(long double value, int divisions) {
    const long double steps = std::nearbyint(value * divisions);
    return steps / divisions == value;
}

std::optional<DesignProblem> checkUniform(const EqualSteps& law) {
    if (auto p = checkCount(field::kPositions, law.positions, kDesignLimits.positions)) {
        return p;
    }
    if (auto p = checkNumber(field::kDbPerStep, law.dbPerStep, kDesignLimits.dbPerStep)) {
        return p;
    }
    if (!isWholeDivision(law.dbPerStep, kDesignLimits.dbPerStepDivisions)) {
        const long double step = 1.0L / kDesignLimits.dbPerStepDivisions;
        return problem(std::string(field::kDbPerStep), "is " + shortestText(law.dbPerStep) +
                                                           "; it must be a multiple of " +
                                                           shortestText(step));
    }
    return std::nullopt;
}

std::optional<DesignProblem> checkTaps(const TapList& law) {
    const std::vector<long double>& taps = law.tapDb;
    const CountRange& count = kDesignLimits.taps;
    if (!inRange(static_cast<std::int64_t>(taps.size()), count)) {
        const std::string has = taps.empty() ? "is empty" : "has " + entriesText(taps.size());
        return problem(std::string(field::kTapsDb),
                       has + "; it must have " + rangeText(count) + " entries, 0 first");
    }
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const std::string value = shortestText(taps[i]);
        if (i == 0 && taps[0] != 0) {
            return problem(entryField(0), "is " + value + "; the list must start at 0");
        }
        if (i > 0 && !(taps[i] > taps[i - 1])) {
            return problem(entryField(i), "is " + value + ", not above " + entryField(i - 1) +
                                              " (" + shortestText(taps[i - 1]) +
                                              "); the taps must increase");
        }
        if (auto p = checkNumber(entryField(i), taps[i], kDesignLimits.tapDb)) {
            return p;
        }
    }
    return std::nullopt;
}

// A field that may hold nothing: nothing is always within its limits.
std::optional<DesignProblem> checkOptional(std::string_view field,
                                           const std::optional<long double>& value,
                                           const NumberRange& range) {
    return value ? checkNumber(field, *value, range) : std::nullopt;
}

std::string_view roundingName(network::Rounding rounding) {
    switch (rounding) {
    case network::Rounding::Pair:
        return "pair";
    case network::Rounding::Search:
        return "search";
    case network::Rounding::Nearest:
        break;
    }
    return "nearest";
}

std::optional<DesignProblem> checkRounding(const network::Kind& kind, std::string_view rounding) {
    std::string names;
    for (const network::Rounding each : kind.roundings()) {
        if (roundingName(each) == rounding) {
            return std::nullopt;
        }
        names += names.empty() ? "" : ", ";
        names += roundingName(each);
    }
    return problem(std::string(field::kRounding), "is " + quotedText(rounding) + "; the " +
                                                      std::string(kind.title()) + " rounds by " +
                                                      names);
}

// The fields the kind takes, each within its limits.
std::optional<DesignProblem> checkKindFields(const network::Kind& kind, const Design& design) {
    const DesignLimits& limits = kDesignLimits;
    if (kind.uses(network::Field::Impedance)) {
        if (!design.impedanceOhm) {
            return problem(std::string(field::kImpedanceOhm),
                           "is missing; the " + std::string(kind.title()) + " needs it");
        }
        if (auto p = checkNumber(field::kImpedanceOhm, *design.impedanceOhm, limits.impedanceOhm)) {
            return p;
        }
    }
    if (auto p = checkNumber(field::kSourceOhm, design.sourceOhm, limits.sourceOhm)) {
        return p;
    }
    if (auto p = checkOptional(field::kCapacitancePf, design.capacitancePf, limits.capacitancePf)) {
        return p;
    }
    if (kind.uses(network::Field::Rounding)) {
        if (auto p = checkRounding(kind, design.rounding)) {
            return p;
        }
    }
    if (kind.uses(network::Field::Sections)) {
        if (auto p = checkCount(field::kSections, design.sections, limits.sections)) {
            return p;
        }
        if (auto p = checkNumber(field::kStepDb, design.stepDb, limits.stepDb)) {
            return p;
        }
        if (auto p = checkNumber(field::kContactOhm, design.contactOhm, limits.contactOhm)) {
            return p;
        }
    }
    return std::nullopt;
}

std::string_view fieldOf(network::Field field) {
    switch (field) {
    case network::Field::Total:
        return field::kTotalKohm;
    case network::Field::Law:
        return field::kLaw;
    case network::Field::Impedance:
        return field::kImpedanceOhm;
    case network::Field::Source:
        return field::kSourceOhm;
    case network::Field::Mute:
        return field::kMute;
    case network::Field::Rounding:
        return field::kRounding;
    case network::Field::Sections:
        return field::kSections;
    case network::Field::StepDb:
        return field::kStepDb;
    case network::Field::Contact:
        return field::kContactOhm;
    case network::Field::Load:
        break;
    }
    return field::kLoadOhm;
}

// The kind named, its fields, and whether it can design from them: a load it cannot drive is
// the load's problem.
std::optional<DesignProblem> checkKind(const Design& design) {
    const network::Kind* kind = network::findKind(design.kind);
    if (kind == nullptr || kind->name() != design.kind) {
        std::string names;
        for (const network::Kind* each : network::kinds()) {
            names += names.empty() ? "" : ", ";
            names += each->name();
        }
        return problem(std::string(field::kKind),
                       "is " + quotedText(design.kind) + "; it must be one of " + names);
    }
    if (auto p = checkKindFields(*kind, design)) {
        return p;
    }
    try {
        const DesignInputs inputs(design);
        (void)kind->design(inputs.inputs());
    } catch (const network::FieldError& error) {
        const std::string name(fieldOf(error.field()));
        return DesignProblem{name, name + ": " + error.what()};
    } catch (const InputError& error) {
        return DesignProblem{std::string(field::kKind), error.what()};
    }
    return std::nullopt;
}

} // namespace

std::optional<DesignProblem> checkNumber(std::string_view field, long double value,
                                         const NumberRange& range) {
    if (inRange(value, range)) {
        return std::nullopt;
    }
    return problem(std::string(field),
                   "is " + shortestText(value) + "; it must be " + rangeText(range));
}

std::optional<DesignProblem> checkCount(std::string_view field, std::int64_t value,
                                        const CountRange& range) {
    if (inRange(value, range)) {
        return std::nullopt;
    }
    return problem(std::string(field),
                   "is " + std::to_string(value) + "; it must be " + rangeText(range));
}

std::optional<DesignProblem> checkLaw(const Law& law) {
    if (const auto* uniform = std::get_if<EqualSteps>(&law)) {
        return checkUniform(*uniform);
    }
    return checkTaps(std::get<TapList>(law));
}

std::optional<DesignProblem> checkSeries(std::string_view series) {
    // The name as the series spells it: a design file names it one way only.
    std::string names;
    for (const SeriesTable* table : kStandardSeries) {
        if (table->name == series) {
            return std::nullopt;
        }
        names += names.empty() ? "" : ", ";
        names += table->name;
    }
    return problem(std::string(field::kSeries),
                   "is " + quotedText(series) + "; it must be one of " + names);
}

std::optional<DesignProblem> checkDesign(const Design& design) {
    const DesignLimits& limits = kDesignLimits;
    if (auto p = checkNumber(field::kTotalKohm, design.totalKohm, limits.totalKohm)) {
        return p;
    }
    if (auto p = checkLaw(design.law)) {
        return p;
    }
    if (auto p = checkSeries(design.series)) {
        return p;
    }
    if (auto p = checkOptional(field::kLoadOhm, design.loadOhm, limits.loadOhm)) {
        return p;
    }
    if (auto p = checkOptional(field::kTolerancePercent, design.tolerancePercent,
                               limits.tolerancePercent)) {
        return p;
    }
    if (auto p = checkCount(field::kTrials, design.trials, limits.trials)) {
        return p;
    }
    return checkKind(design);
}

} // namespace stepatt::design
