// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <limits>
#include <span>
#include <string>

// What every kind's circuit arithmetic shares: arms that are parts, wires or open, and two
// resistances in parallel.
namespace stepatt::network {

// No part: the arm is a wire, or it is open.
inline constexpr int kWire = -1;
inline constexpr int kOpen = -2;

// a || b; 0 when either is 0, the other when one is infinite.
template <typename Value> Value parallel(Value a, Value b) {
    if (std::isinf(a)) {
        return b;
    }
    if (std::isinf(b)) {
        return a;
    }
    return a * b / (a + b);
}

// The ohms of an arm: its part's value in `partOhm`, 0 for a wire, infinite when open.
template <typename Value> Value armValue(int part, std::span<const Value> partOhm) {
    if (part == kWire) {
        return 0;
    }
    if (part == kOpen) {
        return std::numeric_limits<Value>::infinity();
    }
    return partOhm[static_cast<std::size_t>(part)];
}

// "4700 Ω", for the messages.
std::string ohmText(long double ohms);

} // namespace stepatt::network
