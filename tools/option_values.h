// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_limits.h"
#include "calc/network/kind.h"
#include "tools/usage_error.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace stepatt::report {

// A value outside the limits that the designer and the design file keep: "--source: '1G' is
// not from 0 to 1000000 ohms".
void checkLimit(std::string_view option, std::string_view text, long double value,
                const design::NumberRange& range, std::string_view unit);
// A resistance by the one reader of resistances; `what` names the option in a refusal.
long double resistanceArgument(std::string_view what, std::string_view text);

// The readers and checks of a kind's values that the coarse stage's options share, each
// naming `option` in its refusal (a UsageError).
std::vector<long double> tapList(std::string_view option, std::string_view text);
// A list of taps within the limits: as many entries as a design may have, each no deeper.
void checkTapLimits(std::string_view option, const std::vector<long double>& tapDb,
                    const network::Kind& kind);
// A resistance within `limits`: positive, or also 0 where the limits start at 0.
long double ohmsOption(std::string_view option, std::string_view text,
                       const design::NumberRange& limits);
// Equal steps as the kinds other than the series chain take them: `steps` steps (Steps + 1
// positions) of `dbText` dB read with `mark`, within the designer's limits; a dB text that is no
// number is left to the kind, which says so.
struct EqualStepsArguments {
    std::string_view stepsName; // "STEPS", "--coarse-steps"
    std::int32_t steps = 0;
    std::string_view dbName; // "DB_TEXT", "--coarse-db"
    std::string_view dbText;
};
void checkEqualSteps(const EqualStepsArguments& law, std::string_view mark);

} // namespace stepatt::report
