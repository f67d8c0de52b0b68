// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/design/design_limits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stepatt::design {

// Why a design is refused: the field (as field:: names it, with "[i]" for an entry of the
// taps list) and a message that names the field, its value and what it may be, e.g.
// "total_kohm is 0; it must be from 0.001 to 10000".
struct DesignProblem {
    std::string field;
    std::string message;

    friend bool operator==(const DesignProblem&, const DesignProblem&) = default;
};

// The first field of the design outside kDesignLimits, in the order of the file's fields;
// nothing when every field is within them.
std::optional<DesignProblem> checkDesign(const Design& design);

// The checks of single fields, for a form that marks the field in error.
std::optional<DesignProblem> checkNumber(std::string_view field, long double value,
                                         const NumberRange& range);
std::optional<DesignProblem> checkCount(std::string_view field, std::int64_t value,
                                        const CountRange& range);
std::optional<DesignProblem> checkLaw(const Law& law);
std::optional<DesignProblem> checkSeries(std::string_view series);

} // namespace stepatt::design
