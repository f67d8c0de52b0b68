// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace stepatt {

enum class Series { E24, E96 };

// One decade of each IEC 60063 series, followed by 10.0 as a full member of the search.
extern const std::array<long double, 25> E24Table;
extern const std::array<long double, 97> E96Table;

// Nearest preferred value of the series to x (ohms); values below 1 come back unchanged.
long double RoundToSeries(long double x, Series series);

} // namespace stepatt
