// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/recalculation.h"

#include <string>
#include <vector>

namespace stepatt::test {

// Stores what a recalculation sends to its receiver so that a test can compare it afterwards:
// lines and points in lists of their own, and a short name for each call in effects, which keeps
// the order across both kinds.
struct ChartPoint {
    int series = 0;
    double x = 0.0;
    double y = 0.0;
    bool operator==(const ChartPoint&) const = default;
};

// Keeps every effect of a recalculation: the lines, the points and the order of all effects.
class RecordingReceiver : public RecalcReceiver {
public:
    std::vector<std::string> lines;
    std::vector<ChartPoint> points;
    std::vector<std::string> effects;

    void clearReport() override {
        lines.clear();
        effects.push_back("clearReport");
    }
    // Logs the call without removing points, so a receiver used for two runs holds the points of
    // both.
    void clearSeries(int series) override {
        effects.push_back("clearSeries " + std::to_string(series));
    }
    void showChart() override { effects.push_back("showChart"); }
    void appendLine(std::string_view line) override {
        lines.emplace_back(line);
        effects.push_back("line");
    }
    void appendPoint(int series, double x, double y) override {
        points.push_back({series, x, y});
        effects.push_back("point " + std::to_string(series));
    }
};

} // namespace stepatt::test
