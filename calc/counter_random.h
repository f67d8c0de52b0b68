// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace stepatt {

// SplitMix64 (Steele, Lea and Flood, 2014) read as a counter-based generator: the state after n
// steps is seed + n x gamma, so element n of the sequence is reached directly. Work split over
// threads draws element n wherever it runs, and the figures do not depend on the split.
inline constexpr std::uint64_t kSplitMixGamma = 0x9e3779b97f4a7c15;

// The SplitMix64 output function.
constexpr std::uint64_t splitMix64Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

// Element `index` (0 first) of the SplitMix64 sequence that starts from state `seed`.
constexpr std::uint64_t splitMix64At(std::uint64_t seed, std::uint64_t index) {
    return splitMix64Mix(seed + (index + 1) * kSplitMixGamma);
}

// The top 53 bits as a double in [0, 1), every value equally likely.
constexpr double unitInterval(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

// 32 bits as a double in [0, 1), every value equally likely.
constexpr double unitInterval32(std::uint32_t bits) {
    return static_cast<double>(bits) * 0x1.0p-32;
}

} // namespace stepatt
