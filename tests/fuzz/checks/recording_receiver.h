// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/recalculation.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace stepatt::checks {

// One effect of a recalculation, as the receiver saw it.
struct Effect {
    enum class Kind { ClearReport, ClearSeries, ShowChart, Line, Point };
    Kind kind = Kind::Line;
    int series = 0;
    double x = 0;
    double y = 0;
    std::string line;

    static Effect of(Kind kind, int series = 0);
    static Effect lineOf(std::string_view text);
    static Effect pointOf(int series, double x, double y);
};

// What a receiver throws when told to fail, to see where the core lets it through.
class InjectedFault : public std::runtime_error {
public:
    InjectedFault() : std::runtime_error("injected receiver failure") {}
};

// Records every effect in order. With `failAtAppend` = n >= 0 the n-th append (lines and
// points counted together from 0) throws InjectedFault instead of being recorded.
class RecordingReceiver : public RecalcReceiver {
public:
    explicit RecordingReceiver(long failAtAppend = -1) : m_failAt(failAtAppend) {}

    void clearReport() override;
    void clearSeries(int series) override;
    void showChart() override;
    void appendLine(std::string_view line) override;
    void appendPoint(int series, double x, double y) override;

    std::vector<Effect> effects;
    bool injected = false;
    Effect injectedEffect;

private:
    bool failNow(const Effect& effect);

    long m_failAt;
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
};

// Runs Recalculate into a RecordingReceiver and catches whatever leaves it.
RecordedRun runRecorded(const RecalcInputs& inputs, long failAtAppend = -1);

// The report lines of a run, in order.
std::vector<std::string> reportLines(const std::vector<Effect>& effects);

} // namespace stepatt::checks
