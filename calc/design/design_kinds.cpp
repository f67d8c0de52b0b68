// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_kinds.h"

#include "calc/design/quoted_text.h"
#include "calc/design/relay_texts.h"
#include "calc/design/rotary_texts.h"
#include "calc/design/series_chain_texts.h"
#include "calc/network/ladder.h"
#include "calc/network/relay.h"
#include "calc/network/series_chain.h"
#include "calc/network/shunt.h"

#include <array>

namespace stepatt::design {
namespace {

using enum Figure;

// Ties each network kind to its texts, its table layout and its columns in one list, and finds
// entries by kind or by name. Both lookups end in the same search, and a miss throws UnknownKind
// listing the names that would have worked.
constexpr std::array kResistorColumns{Position, Desired,   Standard, Error, Target,
                                      Actual,   Deviation, Output,   Input, Noise};
constexpr std::array kArmColumns{Position, Target,    Actual,   Deviation, Input,
                                 Output,   SeriesArm, ShuntArm, Noise};
constexpr std::array kCodeColumns{Position,  Mask, MaskHex, Target, Actual,
                                  Deviation, Step, Input,   Output, Noise};

std::string knownNames() {
    std::string names;
    for (const DesignKind& kind : designKinds()) {
        names += names.empty() ? "" : ", ";
        names += kind.networkKind.name();
    }
    return names;
}

} // namespace

std::span<const DesignKind> designKinds() {
    // Built on the first call and kept until the program ends, so the returned span and references
    // to its entries stay valid.
    static const std::array<DesignKind, 4> all{{
        {network::seriesChainKind(), seriesChainTexts(), PositionTable::Resistors, kResistorColumns,
         "position"},
        {network::shuntKind(), rotaryTexts(), PositionTable::Arms, kArmColumns, "position"},
        {network::ladderKind(), rotaryTexts(), PositionTable::Arms, kArmColumns, "position"},
        {network::relayKind(), relayTexts(), PositionTable::Codes, kCodeColumns, "code",
         ExtraTab::Sections},
    }};
    return all;
}

const DesignKind& designKindOf(const network::Kind& kind) {
    for (const DesignKind& each : designKinds()) {
        // Matches the object's address, not its name: another Kind object with an equal name is
        // not found.
        if (&each.networkKind == &kind) {
            return each;
        }
    }
    throw UnknownKind("the kind " + quotedText(kind.name()) + " is not one of " + knownNames());
}

const DesignKind& designKindNamed(std::string_view name) {
    if (const network::Kind* kind = network::findKind(name)) {
        // The name may still be refused here: a kind findKind() knows but the list above lacks
        // throws from designKindOf().
        return designKindOf(*kind);
    }
    throw UnknownKind("the kind " + quotedText(name) + " is not one of " + knownNames());
}

} // namespace stepatt::design
