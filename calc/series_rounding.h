// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/series_table.h"

#include <vector>

namespace stepatt {

// Nearest preferred value of `series` to x (ohms): the entry of the decade nearest to the
// mantissa, the lower one of two at the same distance, the closing 10.0 taking over into the
// next decade. Values below 1 come back unchanged.
long double RoundToSeries(long double x, const SeriesTable& series);

// The values of `series` just below and just above x (ohms), in the decade arithmetic of
// RoundToSeries, so that one of them is what it gives: both the same for a value of the
// series. Values below 1 come back as both, unchanged.
struct SeriesNeighbours {
    long double below;
    long double above;
};
SeriesNeighbours seriesNeighbours(long double x, const SeriesTable& series);

// The values of `series` that can be bought, 1 Ω to 10 MΩ, ascending, each as RoundToSeries
// gives it.
std::vector<long double> buyableValues(const SeriesTable& series);

} // namespace stepatt
