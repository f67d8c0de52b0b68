// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's response to one input change (offscreen): from the key press in the total's
// field until the table and the chart have repainted,
// - bmDesignerShown: with the deterministic columns, before the Monte Carlo has come in;
// - bmDesignerComplete: with the Monte Carlo's figures shown.
// The argument is the number of positions; every design has a 1 % tolerance and 10 000 trials.
// bmRelayShown and bmRelayComplete do the same for a relay attenuator of 8 sections (256 codes)
// of 0.5 dB at 10 kOhm into 47 kOhm, E96, the key press in its step size's field (0.5 dB and
// 1 dB by turns); the argument is 0 for the nearest values, 1 for the search.
// Each change starts from a settled window: the Monte Carlo of the change before has come in.
// "longest_busy_ms" is the longest the UI thread went without returning to its event loop
// during a change (the key press's own handling included): what a user typing meanwhile waits.
// Run with --benchmark_repetitions=10 and read the medians.

#include "bench/paint_counter.h"
#include "calc/design/design.h"
#include "calc/network/relay.h"
#include "ui/designer/charts/design_chart.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/form/stepped_field.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using stepatt::DesignerWindow;

constexpr int kGiveUpMs = 30000;

using stepatt::bench::PaintCounter;

// The longest stretch the UI thread spent between returning to its event loop: from an
// iteration's start (or the start of a measured stretch) to the loop's next wait or next
// iteration.
class BusyMeter : public QObject {
public:
    BusyMeter() {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
            if (!m_blocked) {
                note();
            }
            m_since = m_clock.nsecsElapsed();
            m_blocked = false;
        });
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            note();
            m_blocked = true;
        });
        m_clock.start();
    }

    // The UI thread is busy from now on (the key press is being handled).
    void startBusy() {
        m_since = m_clock.nsecsElapsed();
        m_blocked = false;
    }
    void finish() {
        if (!m_blocked) {
            note();
        }
    }
    double longestMs() const { return static_cast<double>(m_longest) / 1e6; }

private:
    void note() { m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_since); }

    QElapsedTimer m_clock;
    qint64 m_since = 0;
    qint64 m_longest = 0;
    bool m_blocked = true;
};

stepatt::design::Design relayDesign(bool search) {
    stepatt::design::Design design;
    design.kind = "relay";
    design.parameters.set(stepatt::network::kImpedanceParameter, 10000);
    design.loadOhm = 47000;
    design.parameters.set(stepatt::network::kRelaySectionsParameter, 8);
    design.parameters.set(stepatt::network::kRelayStepParameter, 0.5L);
    design.parameters.setChoice(stepatt::network::kRoundingParameter,
                                search ? "search" : "nearest");
    design.series = "E96";
    design.tolerancePercent = 1;
    design.trials = 10000;
    return design;
}

stepatt::design::Design benchDesign(int positions) {
    stepatt::design::Design design;
    // 2 dB a step for the default chain; a long chain in 0.1 dB steps stays within 100 dB.
    design.law = stepatt::design::EqualSteps{positions, positions > 100 ? 0.1L : 2.0L};
    design.series = "E96";
    design.tolerancePercent = 1;
    design.trials = 10000;
    return design;
}

// Runs the event loop, waiting for events, until `done` holds or kGiveUpMs have passed.
bool processUntil(const std::function<bool()>& done) {
    bool gaveUp = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&gaveUp] { gaveUp = true; });
    giveUp.start(kGiveUpMs);
    while (!done() && !gaveUp) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return !gaveUp;
}

// The window, its design shown, and what is watched of it.
class DesignerUnderTest {
public:
    // `field` is the design's name of the field whose value is stepped up and down.
    DesignerUnderTest(const stepatt::design::Design& design, std::string_view field)
        : m_field(field) {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
        m_window.tableView()->viewport()->installEventFilter(&m_tablePaints);
        m_window.chart()->installEventFilter(&m_chartPaints);
        QObject::connect(&m_window, &DesignerWindow::analysisShown, [this](bool complete) {
            ++m_shown;
            m_complete = complete;
            m_tableAtComplete = m_tablePaints.paints;
            m_chartAtComplete = m_chartPaints.paints;
        });
        m_window.show();
        m_window.form()->setDesign(design);
    }

    bool shown() { return QTest::qWaitForWindowExposed(&m_window); }
    int rows() const { return static_cast<int>(m_window.analysis().rows.size()); }

    // Presses Up or Down in the total's field and runs the event loop until the table and
    // the chart have repainted, with the Monte Carlo's figures when `complete`. Returns the
    // seconds taken, or -1 when the change was not shown or never repainted.
    double change(int i, bool complete, BusyMeter& busy) {
        const int shownBefore = m_shown;
        const int tableBefore = m_tablePaints.paints;
        const int chartBefore = m_chartPaints.paints;
        QElapsedTimer clock;
        clock.start();
        busy.startBusy();
        QTest::keyClick(m_window.form()->input(m_field), i % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
        if (m_shown == shownBefore) {
            return -1;
        }
        const bool painted = processUntil([&] {
            if (complete) {
                return completePainted();
            }
            return m_tablePaints.paints > tableBefore && m_chartPaints.paints > chartBefore;
        });
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        busy.finish();
        return painted ? seconds : -1;
    }

    // Waits until the Monte Carlo of the last change has come in and been painted.
    bool settle() {
        return processUntil([this] { return completePainted(); });
    }

private:
    bool completePainted() const {
        return m_complete && m_tablePaints.paints > m_tableAtComplete &&
               m_chartPaints.paints > m_chartAtComplete;
    }

    std::string_view m_field;
    DesignerWindow m_window;
    PaintCounter m_tablePaints;
    PaintCounter m_chartPaints;
    int m_shown = 0;
    bool m_complete = false;
    int m_tableAtComplete = 0;
    int m_chartAtComplete = 0;
};

void timeChanges(benchmark::State& state, DesignerUnderTest& designer, bool complete) {
    if (!designer.shown() || !designer.settle()) {
        state.SkipWithError("the window did not show");
        return;
    }
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        BusyMeter unused;
        if (designer.change(warmUp, true, unused) < 0) {
            state.SkipWithError("the warm-up change was not shown");
            return;
        }
    }
    BusyMeter busy;
    int i = 0;
    for (auto _ : state) {
        const double seconds = designer.change(i++, complete, busy);
        if (seconds < 0 || !designer.settle()) {
            state.SkipWithError("the table or the chart did not repaint");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["positions"] = designer.rows();
    state.counters["longest_busy_ms"] = busy.longestMs();
}

void timeChainChanges(benchmark::State& state, bool complete) {
    DesignerUnderTest designer(benchDesign(static_cast<int>(state.range(0))),
                               stepatt::design::field::kTotalKohm);
    timeChanges(state, designer, complete);
}

void timeRelayChanges(benchmark::State& state, bool complete) {
    DesignerUnderTest designer(relayDesign(state.range(0) != 0),
                               stepatt::network::kRelayStepParameter.key);
    timeChanges(state, designer, complete);
}

void bmDesignerShown(benchmark::State& state) {
    timeChainChanges(state, false);
}

void bmDesignerComplete(benchmark::State& state) {
    timeChainChanges(state, true);
}

void bmRelayShown(benchmark::State& state) {
    timeRelayChanges(state, false);
}

void bmRelayComplete(benchmark::State& state) {
    timeRelayChanges(state, true);
}

// The offscreen platform says at every relayout of a window that it cannot pass size hints on.
QtMessageHandler standardHandler = nullptr;

void dropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message != QLatin1String("This plugin does not support propagateSizeHints()")) {
        standardHandler(type, context, message);
    }
}

} // namespace

BENCHMARK(bmDesignerComplete)->Arg(24)->Arg(999)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bmDesignerShown)->Arg(999)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bmRelayComplete)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bmRelayShown)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt's own dispatcher says when it waits and when it wakes, which the busy meter reads.
    qputenv("QT_NO_GLIB", "1");
    QStandardPaths::setTestModeEnabled(true); // the designer's settings go to a test folder
    QApplication application(argc, argv);
    standardHandler = qInstallMessageHandler(dropOffscreenNoise);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
