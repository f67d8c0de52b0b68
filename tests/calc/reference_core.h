// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Straightforward versions of the core's number paths, written for clarity, not speed. The
// tests hold the library's fast paths to them digit for digit.

#include "calc/recalculation.h"
#include "calc/series_rounding.h"

#include <string>
#include <string_view>
#include <vector>

namespace stepatt::reference {

// 10^n as the extended value nearest to it (from the decimal text "1e<n>").
long double powerOfTen(int n);

// Nearest entry by a scan of the whole table, decade from the logarithm.
long double roundToSeries(long double x, Series series);

// Fixed-decimal text, every step of the 18-digit conversion done one by one.
std::string fixedText(long double value, int decimals);

// Digits accumulated one by one, scaled by one multiplication or division.
long double parseFloatText(std::string_view text);

struct Point {
    int series;
    double x;
    double y;
    bool operator==(const Point&) const = default;
};

struct Report {
    std::vector<std::string> lines;
    std::vector<Point> points;
};

// The whole run on the reference paths; throws like the library's.
Report recalculate(const RecalcInputs& inputs);

} // namespace stepatt::reference
