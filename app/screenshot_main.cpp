// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt-screenshot FILE: starts the window as the program does, waits until it is on the
// screen with its chart painted, saves what the screen shows of it as FILE and ends.

#include "app/application.h"
#include "ui/Unit1.h"
#include "ui/pictograms.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cstdio>

namespace {

// Lets the event loop run for `ms`, so the window is mapped, laid out and painted.
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    stepatt::Application application(argc, argv);
    application.setWindowIcon(stepatt::programIcon());
    stepatt::TForm1 window;
    window.show();

    QElapsedTimer clock;
    clock.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && clock.elapsed() < 5000)
        settle(50);
    settle(500);

    const QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: could not save %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
