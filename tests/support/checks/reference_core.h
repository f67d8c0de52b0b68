// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Straightforward versions of the core's paths, written for clarity, not speed. The tests and
// the fuzzers hold the library's fast paths to them value for value.

#include "calc/chain_physics.h"
#include "calc/recalculation.h"
#include "calc/series_table.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::reference {

// 10^n as the extended value nearest to it (from the decimal text "1e<n>").
long double powerOfTen(int n);

// Nearest entry by a scan of the whole decade, decade from the logarithm.
long double roundToSeries(long double x, const SeriesTable& series);

// Fixed-decimal text, every step of the 18-digit conversion done one by one.
std::string fixedText(long double value, int decimals, std::string_view mark);

// Digits accumulated one by one, scaled by one multiplication or division.
long double parseFloatText(std::string_view text, std::string_view mark);

struct Point {
    ChartSeries series;
    double x;
    double y;
    bool operator==(const Point&) const = default;
};

// Everything a run delivers and leaves.
struct Report {
    std::vector<ChainRow> rows;
    std::vector<std::string> lines;
    std::vector<Point> points;
    std::vector<long double> standardOhm; // of every resistor, its output dropped or not
    long double factTotal = 0.0L;
    long double maxError = 0.0L;
};

// The whole run on the reference paths, faults told from the status flags; throws like the
// library's. A run that fails part-way leaves what it delivered in `partial` when given.
Report recalculate(const RecalcInputs& inputs, Report* partial = nullptr);

// The physics of the finished chain, one formula at a time.
std::vector<Level> tapPhysics(std::span<const long double> standardOhm,
                              std::optional<long double> loadOhm);

} // namespace stepatt::reference
