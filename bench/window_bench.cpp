// SPDX-License-Identifier: GPL-3.0-or-later
// The window's speed against a plain Qt program doing the same drawing, in one run:
// - one input change, from the key event to the repainted memo and chart, in the window and in
//   the look floor (stock parts, the same picture);
// - start-up, from starting the process to the first painted memo and chart, of the program
//   and of a minimal window with one text edit and one plot, run by turns.
// Read the ratios at the end; run with --benchmark_repetitions=15 for medians.

#include "bench/look_floor_window.h"
#include "bench/paint_counter.h"
#include "bench/ratio_reporter.h"
#include "ui/Unit1.h"
#include "ui/chart/result_chart.h"
#include "ui/spin_edit.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <qcustomplot.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using stepatt::bench::PaintCounter;

// Runs the event loop until both watched widgets have painted since `before`.
bool processUntilPainted(const PaintCounter& memo, const PaintCounter& chart, int memoBefore,
                         int chartBefore) {
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
        if (memo.paints > memoBefore && chart.paints > chartBefore) {
            return true;
        }
    }
    return false;
}

// Times `change(i)` for i = 0, 1, 2, ... each until the memo and the chart have repainted.
void timeInputChanges(benchmark::State& state, QWidget& window, QWidget* memo, QWidget* chart,
                      const std::function<void(int)>& change) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window did not show");
        return;
    }
    for (int warmUp = 0; warmUp < 4; ++warmUp) {
        change(warmUp);
        QCoreApplication::processEvents();
    }
    PaintCounter memoPaints;
    PaintCounter chartPaints;
    memo->installEventFilter(&memoPaints);
    chart->installEventFilter(&chartPaints);
    int i = 0;
    for (auto _ : state) {
        const int memoBefore = memoPaints.paints;
        const int chartBefore = chartPaints.paints;
        change(i++);
        if (!processUntilPainted(memoPaints, chartPaints, memoBefore, chartBefore)) {
            state.SkipWithError("the memo or the chart did not repaint");
            break;
        }
    }
}

// The window: Up and Down in the total's box by turns.
void bmInputChangeToRepaint(benchmark::State& state) {
    stepatt::TForm1 form;
    form.SpinEdit2->setText(QString::number(state.range(0)));
    timeInputChanges(state, form, form.Memo1->viewport(), form.Chart1, [&form](int i) {
        QTest::keyClick(form.SpinEdit1, i % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
    });
    state.counters["lines"] = form.Memo1->blockCount();
}

// The look floor: the same two runs by turns.
void bmLookFloor(benchmark::State& state) {
    stepatt::bench::LookFloorWindow floor(static_cast<int>(state.range(0)));
    timeInputChanges(state, floor, floor.memo()->viewport(), floor.plot(),
                     [&floor](int i) { floor.showRun((i + 1) % 2); });
    state.counters["lines"] = floor.memo()->blockCount();
}

// Starts `program` with its output on a pipe and waits for the line it writes at its first
// paint; the process is then gone or going.
double secondsToFirstPaint(const char* program) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* const argv[] = {const_cast<char*>(program), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
    ::close(pipeEnds[1]);
    char line = 0;
    const bool painted = spawned == 0 && ::read(pipeEnds[0], &line, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    ::close(pipeEnds[0]);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        ::waitpid(child, nullptr, 0);
    }
    return painted ? std::chrono::duration<double>(end - start).count() : -1;
}

// Start-up of the program and of the minimal window by turns, each pair in the other order from
// the one before, so that a drift of the machine falls on both alike. The time is the
// program's; the counters are the minimal window's mean and the ratio of the pairs' sums.
void bmStartUp(benchmark::State& state) {
    double program = 0.0;
    double minimal = 0.0;
    bool programFirst = true;
    for (auto _ : state) {
        const double first =
            secondsToFirstPaint(programFirst ? STEPATT_STARTUP_PROBE : MINIMAL_STARTUP_PROBE);
        const double second =
            secondsToFirstPaint(programFirst ? MINIMAL_STARTUP_PROBE : STEPATT_STARTUP_PROBE);
        if (first < 0 || second < 0) {
            state.SkipWithError("a program did not reach its first paint");
            break;
        }
        const double programSeconds = programFirst ? first : second;
        program += programSeconds;
        minimal += programFirst ? second : first;
        programFirst = !programFirst;
        state.SetIterationTime(programSeconds);
    }
    if (minimal > 0) {
        state.counters["minimal_ms"] = minimal * 1e3 / static_cast<double>(state.iterations());
        state.counters["ratio"] = program / minimal;
    }
}

} // namespace

BENCHMARK(bmInputChangeToRepaint)->Arg(27)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(bmLookFloor)->Arg(27)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(bmStartUp)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the probes inherit it
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    stepatt::bench::RatioReporter reporter;
    reporter.addRatio("input change, 27 steps / look floor", "bmInputChangeToRepaint/27",
                      "bmLookFloor/27");
    reporter.addRatio("input change, 999 steps / look floor", "bmInputChangeToRepaint/999",
                      "bmLookFloor/999");
    reporter.addCounter("start-up / minimal window, by turns", "bmStartUp/manual_time", "ratio");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
