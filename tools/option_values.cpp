// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/option_values.h"

#include "calc/design/extended_text.h"
#include "calc/float_faults.h"
#include "calc/network/series_chain.h"
#include "calc/resistance_text.h"
#include "calc/text/float_parse.h"

#include <cmath>
#include <string>

namespace stepatt::report {

using design::kDesignLimits;

// A value outside the limits that the designer and the design file keep: "--source: '1G' is
// not from 0 to 1000000 ohms".
void checkLimit(std::string_view option, std::string_view text, long double value,
                const design::NumberRange& range, std::string_view unit) {
    if (!design::inRange(value, range)) {
        throw UsageError{std::string(option) + ": '" + std::string(text) + "' is not " +
                         design::rangeText(range) + " " + std::string(unit)};
    }
}

// A resistance by the one reader of resistances; `what` names the option in a refusal.
long double resistanceArgument(std::string_view what, std::string_view text) {
    const ResistanceReading read = readResistance(text);
    if (!read.ohms) {
        throw UsageError{std::string(what) + ": " + read.problem};
    }
    return *read.ohms;
}

// A list of taps within the limits: as many entries as a design may have, each no deeper. The
// kind sized by a total (the series chain) takes the 0 dB tap alone too, a chain of one resistor
// as STEPS 0 gives.
void checkTapLimits(std::string_view option, const std::vector<long double>& tapDb,
                    const network::Kind& kind) {
    design::CountRange count = kDesignLimits.taps;
    if (kind.uses(network::Field::Total)) {
        count.lowest = 1;
    }
    if (!design::inRange(static_cast<std::int64_t>(tapDb.size()), count)) {
        throw UsageError{std::string(option) + ": " + std::to_string(tapDb.size()) +
                         (tapDb.size() == 1 ? " tap" : " taps") + "; the list must have " +
                         design::rangeText(count) + " taps"};
    }
    for (std::size_t i = 0; i < tapDb.size(); ++i) {
        const std::string tap = std::string(option) + ": tap " + std::to_string(i + 1) + " (" +
                                design::shortestText(tapDb[i]) + " dB)";
        if (!design::inRange(tapDb[i], kDesignLimits.tapDb)) {
            throw UsageError{tap + " is not " + design::rangeText(kDesignLimits.tapDb) + " dB"};
        }
        if (i > 0 && tapDb[i] - tapDb[i - 1] < kDesignLimits.leastTapStepDb) {
            throw UsageError{tap + " is within " +
                             design::shortestText(kDesignLimits.leastTapStepDb) + " dB of tap " +
                             std::to_string(i) + "; the taps must be at least that far apart"};
        }
    }
}

// The taps by the one reader of tap lists, each problem worded as the tool names taps.
std::vector<long double> tapList(std::string_view option, std::string_view text) {
    const TapListReading read = readTapList(text);
    if (read.problem) {
        const std::string tap =
            std::string(option) + ": tap " + std::to_string(read.problem->entry + 1);
        if (read.problem->kind == TapListEntryProblem::Kind::EmptyEntry) {
            throw UsageError{tap + " is empty"};
        }
        throw UsageError{tap + " ('" + read.problem->text + "') is not a number"};
    }
    if (std::string problem = tapListProblem(read.tapDb); !problem.empty()) {
        throw UsageError{std::string(option) + ": " + problem};
    }
    return read.tapDb;
}

// A resistance of the kinds' inputs: positive, or for the source and the contact also 0; within
// its limits.
long double ohmsOption(std::string_view option, std::string_view text,
                       const design::NumberRange& limits) {
    const long double ohms = resistanceArgument(option, text);
    const bool zeroAllowed = limits.lowest == 0;
    if (!std::isfinite(ohms) || ohms < 0 || (ohms == 0 && !zeroAllowed)) {
        throw UsageError{std::string(option) + ": '" + std::string(text) + "' is not " +
                         (zeroAllowed ? "0 or a positive" : "a positive") + " number of ohms"};
    }
    checkLimit(option, text, ohms, limits, "ohms");
    return ohms;
}

void checkEqualSteps(const EqualStepsArguments& law, std::string_view mark) {
    const design::CountRange& positions = kDesignLimits.positions;
    const design::CountRange steps{positions.lowest - 1, positions.highest - 1};
    if (!design::inRange(law.steps, steps)) {
        throw UsageError{std::string(law.stepsName) + " '" + std::to_string(law.steps) +
                         "' is not " + design::rangeText(steps)};
    }
    long double stepDb = 0;
    try {
        stepDb = ParseFloatText(std::string(law.dbText), std::string(mark));
    } catch (const EConvertError&) {
        return;
    }
    checkLimit(law.dbName, law.dbText, stepDb, kDesignLimits.dbPerStep, "dB");
    const int divisions = kDesignLimits.dbPerStepDivisions;
    if (std::nearbyint(stepDb * divisions) / divisions != stepDb) {
        throw UsageError{std::string(law.dbName) + ": '" + std::string(law.dbText) +
                         "' is not a whole number of steps of " +
                         design::shortestText(1.0L / divisions) + " dB"};
    }
    const long double deepest = static_cast<long double>(law.steps) * stepDb;
    if (!design::inRange(deepest, kDesignLimits.deepestDb)) {
        throw UsageError{std::string(law.dbName) + ": '" + std::string(law.dbText) + "' with " +
                         std::string(law.stepsName) + " " + std::to_string(law.steps) +
                         " reaches " + design::shortestText(deepest) +
                         " dB; the deepest position must be " +
                         design::rangeText(kDesignLimits.deepestDb) + " dB"};
    }
}

} // namespace stepatt::report
