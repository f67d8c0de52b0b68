// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_check.h"

#include "calc/design/extended_text.h"
#include "calc/design/quoted_text.h"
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
    return checkCount(field::kTrials, design.trials, limits.trials);
}

} // namespace stepatt::design
