// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/balanced_parameters.h"
#include "calc/network/kind.h"
#include "calc/network/ladder.h"
#include "calc/network/relay.h"
#include "calc/network/series_chain.h"
#include "calc/network/shared_parameters.h"
#include "calc/network/shunt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace stepatt::network {

// Holds the registry of attenuator kinds and the lookups over it. kinds() is the root:
// everyKindParameter() walks it to gather the parameter rows, and defaultParameterValues() turns
// those rows and the balanced ones into defaults. These three build their result once, on the
// first call, and hand out a view of it or a reference to it afterwards. The gathered pointers
// refer to rows in the kinds' own tables, so those tables must stay in place.
std::string_view fieldKey(Field field) {
    switch (field) {
    case Field::Total:
        return "total_kohm";
    case Field::Law:
        return "law";
    case Field::Load:
        break;
    }
    return "load_ohm";
}

bool Kind::uses(Field field) const {
    return std::ranges::find(fields(), field) != fields().end();
}

const Parameter* Kind::parameter(std::string_view key) const {
    const auto found = std::ranges::find(parameters(), key, &Parameter::key);
    return found != parameters().end() ? &*found : nullptr;
}

std::span<const Parameter* const> everyKindParameter() {
    static const std::vector<const Parameter*> every = [] {
        std::vector<const Parameter*> rows(kSharedParameters.begin(), kSharedParameters.end());
        for (const Kind* kind : kinds()) {
            for (const Parameter& row : kind->parameters()) {
                // The first row with a key wins: the shared rows are already in the list, so a
                // kind that repeats one of them adds nothing.
                if (std::ranges::find(rows, row.key, &Parameter::key) == rows.end()) {
                    rows.push_back(&row);
                }
            }
        }
        return rows;
    }();
    return every;
}

const ParameterValues& defaultParameterValues() {
    static const ParameterValues defaults = [] {
        ParameterValues values;
        for (const Parameter* row : everyKindParameter()) {
            values.set(*row, defaultValue(*row));
        }
        for (const Parameter* row : kBalancedParameters) {
            values.set(*row, defaultValue(*row));
        }
        return values;
    }();
    return defaults;
}

std::span<const Kind* const> kinds() {
    // A kind must stand here to be found by name and to have its parameters gathered, and its
    // place sets where its rows come in that list.
    static const std::array<const Kind*, 4> all{&seriesChainKind(), &shuntKind(), &ladderKind(),
                                                &relayKind()};
    return all;
}

const Kind* findKind(std::string_view name) {
    for (const Kind* kind : kinds()) {
        // The lengths must match too, so "lad" does not find "ladder". The casts matter because
        // tolower is undefined for a negative char.
        if (std::ranges::equal(kind->name(), name, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return kind;
        }
    }
    return nullptr;
}

} // namespace stepatt::network
