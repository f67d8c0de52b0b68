// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt-screenshot [--designer] [--dark] FILE: starts the window as the program does, waits
// until it is on the screen with its chart painted, saves what the screen shows of it as FILE
// and ends. --designer shows the designer with a finished design (E96, a 47 kOhm load, 1 %
// resistors, the Monte Carlo in) instead, on settings of its own so that no user's last design
// shows; --dark takes a dark desktop theme's palette. The README's pictures are taken with it.

#include "app/application.h"
#include "ui/Unit1.h"
#include "ui/dark_palette.h"
#include "ui/designer/design_form.h"
#include "ui/designer/designer_window.h"
#include "ui/pictograms.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Request {
    bool designer = false;
    bool dark = false;
    const char* file = nullptr;
};

bool readArguments(int argc, char** argv, Request& request) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--designer") == 0) {
            request.designer = true;
        } else if (std::strcmp(argv[i], "--dark") == 0) {
            request.dark = true;
        } else if (request.file || argv[i][0] == '-') {
            return false;
        } else {
            request.file = argv[i];
        }
    }
    return request.file != nullptr;
}

// Lets the event loop run for `ms`, so the window is mapped, laid out and painted.
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void waitUntilShown(QWidget& window) {
    QElapsedTimer clock;
    clock.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           clock.elapsed() < 5000) {
        settle(50);
    }
    settle(500);
}

// A volume control as a builder takes it to the bench.
stepatt::design::Design benchDesign() {
    stepatt::design::Design design;
    design.totalKohm = 10;
    design.law = stepatt::design::EqualSteps{24, 2};
    design.series = "E96";
    design.loadOhm = 47000;
    design.tolerancePercent = 1;
    return design;
}

// The designer with benchDesign, once its Monte Carlo is in.
std::unique_ptr<stepatt::DesignerWindow> finishedDesigner() {
    auto window = std::make_unique<stepatt::DesignerWindow>();
    window->resize(1280, 900); // on a 1920 by 1080 screen, as a builder would open it
    QEventLoop loop;
    bool complete = false;
    QObject::connect(window.get(), &stepatt::DesignerWindow::analysisShown, &loop,
                     [&](bool finished) {
                         complete = complete || finished;
                         if (complete) {
                             loop.quit();
                         }
                     });
    window->form()->setDesign(benchDesign());
    if (!complete) {
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return complete ? std::move(window) : nullptr;
}

// How many pixels `view` lacks to show every column without scrolling sideways.
int missingWidth(const QTableView& view) {
    return qMax(0, view.horizontalHeader()->length() - view.viewport()->width());
}

// Widens the window and moves its splitter until no table scrolls sideways: every column shows.
// False when that could not be done.
bool showEveryColumn(stepatt::DesignerWindow& window) {
    auto* splitter = qobject_cast<QSplitter*>(window.centralWidget());
    const auto* bill = window.findChild<QTableView*>(QStringLiteral("billOfMaterials"));
    if (!splitter || splitter->count() != 2 || !bill) {
        return false;
    }
    for (int round = 0; round < 4; ++round) {
        const int left = missingWidth(*bill);
        const int right = missingWidth(*window.tableView());
        if (left == 0 && right == 0) {
            return true;
        }
        QList<int> sizes = splitter->sizes();
        sizes[0] += left;
        sizes[1] += right;
        window.resize(window.width() + left + right, window.height());
        splitter->setSizes(sizes);
        settle(200);
    }
    return false;
}

bool save(QWidget& window, const char* file) {
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    return !shot.isNull() && shot.save(QString::fromLocal8Bit(file));
}

} // namespace

int main(int argc, char** argv) {
    Request request;
    if (!readArguments(argc, argv, request)) {
        std::fprintf(stderr, "usage: %s [--designer] [--dark] FILE.png\n", argv[0]);
        return 2;
    }
    // The designer reads and writes its settings here, never the user's.
    const QTemporaryDir settings;
    if (request.designer) {
        qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    }

    stepatt::Application application(argc, argv);
    application.setWindowIcon(stepatt::programIcon());
    if (request.dark) {
        QApplication::setPalette(stepatt::darkDesktopPalette());
    }

    std::unique_ptr<QWidget> window;
    if (request.designer) {
        window = finishedDesigner();
    } else {
        window = std::make_unique<stepatt::TForm1>();
    }
    if (!window) {
        std::fprintf(stderr, "%s: the designer's Monte Carlo did not finish\n", argv[0]);
        return 1;
    }
    window->show();
    waitUntilShown(*window);
    auto* designer = qobject_cast<stepatt::DesignerWindow*>(window.get());
    if (designer && !showEveryColumn(*designer)) {
        std::fprintf(stderr, "%s: the designer's tables still scroll sideways\n", argv[0]);
        return 1;
    }
    settle(300);
    if (!save(*window, request.file)) {
        std::fprintf(stderr, "%s: could not save %s\n", argv[0], request.file);
        return 1;
    }
    return 0;
}
