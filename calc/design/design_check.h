// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/design/design_limits.h"
#include "calc/network/kind.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace stepatt::design {

// A field of a design as a message speaks of it: the field as field:: names it and, for an
// entry of the taps list, the entry's index from 0.
struct FieldRef {
    std::string_view field;
    std::optional<std::size_t> entry;
};

// The name a message gives a field; `opening` when the name opens the message. A form passes
// its own labels, so that its messages need no rewriting.
using FieldNamer = std::function<std::string(const FieldRef& field, bool opening)>;

// The design file's names: "total_kohm", "law.taps_db[2]".
std::string fileFieldName(const FieldRef& field, bool opening);

// Why a design is refused: the field and entry it is about, and a message that names the field
// (as the namer given names it), its value and what it may be, e.g.
// "total_kohm is 0; it must be from 0.001 to 10000".
struct DesignProblem {
    std::string field;                // as field:: names it
    std::optional<std::size_t> entry; // of the taps list, from 0
    std::string message;

    friend bool operator==(const DesignProblem&, const DesignProblem&) = default;
};

// The first field of the design outside kDesignLimits, in the order of the file's fields;
// nothing when every field is within them.
std::optional<DesignProblem> checkDesign(const Design& design,
                                         const FieldNamer& name = fileFieldName);

// The checks of single fields, for a form that marks the field in error.
std::optional<DesignProblem> checkNumber(std::string_view field, long double value,
                                         const NumberRange& range,
                                         const FieldNamer& name = fileFieldName);
std::optional<DesignProblem> checkCount(std::string_view field, std::int64_t value,
                                        const CountRange& range,
                                        const FieldNamer& name = fileFieldName);
std::optional<DesignProblem> checkLaw(const Law& law, const FieldNamer& name = fileFieldName);
// The source: 0, or within its row's range.
std::optional<DesignProblem> checkSource(long double ohms, const FieldNamer& name = fileFieldName);
// A value of a parameter within its row's limits (a choice among its row's): none of a row that
// allows none, and a flag, always are.
std::optional<DesignProblem> checkParameter(const network::Parameter& parameter,
                                            const network::ParameterValue& value,
                                            const FieldNamer& name = fileFieldName);
// The last position where the kind's own parameters place it (Kind::lastPosition: the relay's
// last code), no deeper than kDesignLimits.deepestDb; the problem is the parameter's it names.
std::optional<DesignProblem> checkLastPosition(const network::Kind& kind,
                                               const network::ParameterValues& values,
                                               const FieldNamer& name = fileFieldName);
std::optional<DesignProblem> checkSeries(std::string_view series,
                                         const FieldNamer& name = fileFieldName);

} // namespace stepatt::design
