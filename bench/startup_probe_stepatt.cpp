// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up, ended at the first paint of the memo and of the chart with the first
// recalculation on it. window_bench starts it and times it.

#include "app/program.h"
#include "bench/first_paint_exit.h"
#include "ui/Unit1.h"
#include "ui/chart/result_chart.h"

#include <QPlainTextEdit>

int main(int argc, char** argv) {
    return stepatt::runProgram(argc, argv, [](stepatt::TForm1& window) {
        stepatt::ResultChart* chart = window.Chart1;
        stepatt::bench::exitAtFirstPaint(window.Memo1->viewport(), chart,
                                         [chart] { return !chart->isReplotPending(); });
    });
}
