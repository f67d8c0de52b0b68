// SPDX-License-Identifier: GPL-3.0-or-later
// One input change in the window, from the key event to the repainted memo and chart.

#include "ui/Unit1.h"
#include "ui/chart/result_chart.h"
#include "ui/spin_edit.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the event loop until both watched widgets have painted since `before`.
bool processUntilPainted(const PaintCounter& memo, const PaintCounter& chart, int memoBefore,
                         int chartBefore) {
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
        if (memo.paints > memoBefore && chart.paints > chartBefore)
            return true;
    }
    return false;
}

void bmInputChangeToRepaint(benchmark::State& state) {
    stepatt::TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("the window did not show");
        return;
    }
    form.SpinEdit2->setText(QString::number(state.range(0)));
    QCoreApplication::processEvents();

    PaintCounter memo;
    PaintCounter chart;
    form.Memo1->viewport()->installEventFilter(&memo);
    form.Chart1->installEventFilter(&chart);

    bool up = true;
    for (auto _ : state) {
        const int memoBefore = memo.paints;
        const int chartBefore = chart.paints;
        QTest::keyClick(form.SpinEdit1, up ? Qt::Key_Up : Qt::Key_Down);
        up = !up;
        if (!processUntilPainted(memo, chart, memoBefore, chartBefore)) {
            state.SkipWithError("the memo or the chart did not repaint");
            break;
        }
    }
    state.counters["lines"] = form.Memo1->blockCount();
}

} // namespace

BENCHMARK(bmInputChangeToRepaint)->Arg(27)->Arg(999)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
