// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/recalculation.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace stepatt::checks {

struct ChartPoint {
    ChartSeries series = ChartSeries::Desired;
    double x = 0;
    double y = 0;
    bool operator==(const ChartPoint&) const = default;
};

// One effect of a recalculation, as the receiver saw it.
struct Effect {
    enum class Kind { ClearReport, ClearSeries, ShowChart, Row, Line, Point };
    Kind kind = Kind::Line;
    ChartSeries series = ChartSeries::Desired; // of ClearSeries and Point
    double x = 0;
    double y = 0;
    std::string line;
    ChainRow row;

    static Effect of(Kind kind, ChartSeries series = ChartSeries::Desired);
    static Effect rowOf(const ChainRow& row);
    static Effect lineOf(std::string_view text);
    static Effect pointOf(ChartSeries series, double x, double y);
};

// "clearReport", "clearSeries desired", "row", "line", "point error", ...
std::string effectName(const Effect& effect);
std::vector<std::string> effectNames(const std::vector<Effect>& effects);

// What a receiver throws when told to fail, to see where the core lets it through.
class InjectedFault : public std::runtime_error {
public:
    InjectedFault() : std::runtime_error("injected receiver failure") {}
};

// The one receiver of the tests: records every effect in order, and besides them what the run
// delivered of each kind (lines from the last clearReport on). An append (row, line or point)
// for which `failOn` says so throws InjectedFault instead of being recorded.
class RecordingReceiver : public RecalcReceiver {
public:
    using FailOn = std::function<bool(const Effect& effect, long appendIndex)>;

    RecordingReceiver() = default;
    explicit RecordingReceiver(FailOn failOn) : m_failOn(std::move(failOn)) {}
    // Fails at the n-th append (rows, lines and points counted together from 0); none for -1.
    static RecordingReceiver failingAtAppend(long n);

    void clearReport() override;
    void clearSeries(ChartSeries series) override;
    void showChart() override;
    void appendRow(const ChainRow& row) override;
    void appendLine(std::string_view line) override;
    void appendPoint(ChartSeries series, double x, double y) override;

    std::vector<Effect> effects;
    std::vector<ChainRow> rows;
    std::vector<std::string> lines;
    std::vector<ChartPoint> points;
    bool injected = false;
    Effect injectedEffect;

private:
    void append(Effect effect);

    FailOn m_failOn;
    long m_appends = 0;
};

// How a recorded run ended.
struct RecordedRun {
    enum class End { Completed, ConvertError, InvalidOp, ZeroDivide, Overflow, Injected, Other };
    std::vector<Effect> effects;
    End end = End::Completed;
    std::string message;
    bool injected = false;
    Effect injectedEffect;
    std::optional<RunResult> result; // of a completed run
};

// Runs recalculate into a RecordingReceiver and catches whatever leaves it.
RecordedRun runRecorded(const RecalcInputs& inputs, long failAtAppend = -1);

// The report lines of a run, in order.
std::vector<std::string> reportLines(const std::vector<Effect>& effects);

} // namespace stepatt::checks
