// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace stepatt {

// For n = round(100 m), 0 <= n <= kGuessCount - 1: how many entries of a decade lie at or below
// n / 100. A first guess of the position of a mantissa m in the decade, which the rounding's
// local search then settles.
inline constexpr std::size_t kGuessCount = 1002;

// One preferred-number series of IEC 60063 as data.
struct SeriesTable {
    std::string_view name; // "E24"
    // One decade in ascending order, from 1.0 to the series' largest value, then 10.0 as a full
    // member of the search; each entry the extended value nearest to its decimal figure.
    std::span<const long double> decade;
    std::span<const std::uint8_t, kGuessCount> guesses;
};

// The decades of the seven series, each closed by 10.0.
extern const std::array<long double, 4> E3Table;
extern const std::array<long double, 7> E6Table;
extern const std::array<long double, 13> E12Table;
extern const std::array<long double, 25> E24Table;
extern const std::array<long double, 49> E48Table;
extern const std::array<long double, 97> E96Table;
extern const std::array<long double, 193> E192Table;

extern const SeriesTable kE3Series;
extern const SeriesTable kE6Series;
extern const SeriesTable kE12Series;
extern const SeriesTable kE24Series;
extern const SeriesTable kE48Series;
extern const SeriesTable kE96Series;
extern const SeriesTable kE192Series;

// The seven series, from E3 to E192.
extern const std::array<const SeriesTable*, 7> kStandardSeries;

// The series named `name` ("E12", "e12", ...), or nullptr when there is none of that name.
const SeriesTable* findSeries(std::string_view name) noexcept;

} // namespace stepatt
