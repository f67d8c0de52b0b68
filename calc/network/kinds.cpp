// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/kind.h"
#include "calc/network/ladder.h"
#include "calc/network/relay.h"
#include "calc/network/series_chain.h"
#include "calc/network/shunt.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace stepatt::network {

// Keeps the list of attenuator kinds and answers lookups on it: findKind() walks the array from
// kinds() in order and returns the first kind whose name matches, whatever the letter case.
bool Kind::uses(Field field) const {
    return std::ranges::find(fields(), field) != fields().end();
}

std::span<const Kind* const> kinds() {
    // Built on the first call and kept, so the returned span stays valid.
    static const std::array<const Kind*, 4> all{&seriesChainKind(), &shuntKind(), &ladderKind(),
                                                &relayKind()};
    return all;
}

const Kind* findKind(std::string_view name) {
    for (const Kind* kind : kinds()) {
        if (std::ranges::equal(kind->name(), name, [](char a, char b) {
                // The casts matter where char is signed: tolower() is undefined for most negative
                // values.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return kind;
        }
    }
    return nullptr;
}

} // namespace stepatt::network
