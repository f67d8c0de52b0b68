// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for the program's start-up: a window with one text edit and one plot, ended at
// their first paint. window_bench starts it and times it.

#include "bench/first_paint_exit.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <qcustomplot.h>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QPlainTextEdit;
    auto* plot = new QCustomPlot;
    layout->addWidget(edit);
    layout->addWidget(plot);
    window.resize(409, 546);
    stepatt::bench::exitAtFirstPaint(edit->viewport(), plot);
    window.show();
    return application.exec();
}
