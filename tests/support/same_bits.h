// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstring>
#include <optional>

namespace stepatt::test {

// The 80 bits of the value (the sign of zero included), not its padding.
inline bool sameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

inline bool sameBits(const std::optional<long double>& a, const std::optional<long double>& b) {
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

} // namespace stepatt::test
