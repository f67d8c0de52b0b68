// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"

#include <cstring>
#include <optional>
#include <variant>

namespace stepatt::design::testing {

// The 80 bits of the value (the sign of zero included), not its padding.
inline bool sameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

inline bool sameBits(const std::optional<long double>& a, const std::optional<long double>& b) {
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

// Equal field for field, every extended value to the last bit.
inline bool sameBits(const Design& a, const Design& b) {
    if (!(a == b) || !sameBits(a.totalKohm, b.totalKohm) || !sameBits(a.loadOhm, b.loadOhm) ||
        !sameBits(a.tolerancePercent, b.tolerancePercent) ||
        !sameBits(a.impedanceOhm, b.impedanceOhm) || !sameBits(a.sourceOhm, b.sourceOhm) ||
        !sameBits(a.capacitancePf, b.capacitancePf) || !sameBits(a.stepDb, b.stepDb) ||
        !sameBits(a.contactOhm, b.contactOhm)) {
        return false;
    }
    if (const auto* uniform = std::get_if<EqualSteps>(&a.law)) {
        return sameBits(uniform->dbPerStep, std::get<EqualSteps>(b.law).dbPerStep);
    }
    const auto& tapsA = std::get<TapList>(a.law).tapDb;
    const auto& tapsB = std::get<TapList>(b.law).tapDb;
    for (std::size_t i = 0; i < tapsA.size(); ++i) {
        if (!sameBits(tapsA[i], tapsB[i])) {
            return false;
        }
    }
    return true;
}

} // namespace stepatt::design::testing
