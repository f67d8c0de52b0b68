// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt-screenshot [--designer [--bill | --check-sheet] [--design DESIGN.stepatt]
// [--measured LIST.csv] [--meter PROGRAM STREAM]] [--dark] FILE: starts the
// window as the program does, waits until it is on the screen with its chart painted, saves what
// the screen shows of it as FILE and ends. --designer shows the designer at its default size
// with a finished design (E96, a 47 kOhm load, 1 % resistors, the Monte Carlo in, or the design
// file given with --design) instead, on settings of its own so that no user's last design shows,
// and fails unless every column of both its tables shows; --bill shows the bill of materials'
// tab; --check-sheet writes the design's printed check sheet as the PDF FILE instead of a
// picture; --measured loads the list of measured parts, assigns them and shows the assignment's
// tab (and fails unless every column of the matching's tables shows too); --meter reads the
// parts of the recorded STREAM from a stand-in for sigrok-cli, PROGRAM
// (tests/support/meter_standin), in the dialog of Read from Multimeter…, and saves the measured
// parts' tab with the dialog beside it once the stream has paused; --dark takes a dark desktop
// theme's palette. The README's pictures are taken with it.

#include "app/application.h"
#include "ui/Unit1.h"
#include "ui/dark_palette.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/matching/assignment_panel.h"
#include "ui/designer/matching/matching_view.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/matching/measured_parts_panel.h"
#include "ui/designer/matching/measured_parts_view.h"
#include "ui/designer/matching/meter_dialog.h"
#include "ui/designer/printing/check_sheet_printing.h"
#include "ui/pictograms.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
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
    bool bill = false;
    bool checkSheet = false;
    const char* design = nullptr;
    const char* measured = nullptr;
    const char* meterProgram = nullptr;
    const char* meterStream = nullptr;
    bool dark = false;
    const char* file = nullptr;
};

bool readArguments(int argc, char** argv, Request& request) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--designer") == 0) {
            request.designer = true;
        } else if (std::strcmp(argv[i], "--bill") == 0) {
            request.bill = true;
        } else if (std::strcmp(argv[i], "--check-sheet") == 0) {
            request.checkSheet = true;
        } else if (std::strcmp(argv[i], "--design") == 0 && i + 1 < argc) {
            request.design = argv[++i];
        } else if (std::strcmp(argv[i], "--measured") == 0 && i + 1 < argc) {
            request.measured = argv[++i];
        } else if (std::strcmp(argv[i], "--meter") == 0 && i + 2 < argc) {
            request.meterProgram = argv[++i];
            request.meterStream = argv[++i];
        } else if (std::strcmp(argv[i], "--dark") == 0) {
            request.dark = true;
        } else if (request.file || argv[i][0] == '-') {
            return false;
        } else {
            request.file = argv[i];
        }
    }
    return request.file != nullptr && !(request.bill && request.checkSheet) &&
           (request.designer || (!request.bill && !request.checkSheet && !request.design &&
                                 !request.measured && !request.meterProgram));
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

// The designer with `design`, or benchDesign, once its Monte Carlo is in.
std::unique_ptr<stepatt::DesignerWindow> finishedDesigner(const char* design) {
    auto window = std::make_unique<stepatt::DesignerWindow>();
    if (design) {
        const QString problem = window->document()->open(QString::fromLocal8Bit(design));
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            return nullptr;
        }
    }
    QEventLoop loop;
    bool complete = false;
    QObject::connect(window.get(), &stepatt::DesignerWindow::analysisShown, &loop,
                     [&](bool finished) {
                         complete = complete || finished;
                         if (complete) {
                             loop.quit();
                         }
                     });
    if (!design) {
        window->form()->setDesign(benchDesign());
    } else {
        complete = !window->analysis().awaitsMatching() ||
                   !window->document()->matchingProblem().isEmpty();
    }
    if (!complete) {
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return complete ? std::move(window) : nullptr;
}

// The measured parts of `list` assigned in `window`; false when they could not be.
bool assignMeasured(stepatt::DesignerWindow& window, const char* list) {
    stepatt::MeasuredBatch* batch = window.document()->measuredBatch();
    if (!window.matching()->loadFile(QString::fromLocal8Bit(list)) ||
        !batch->assignRefusal().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(batch->assignRefusal()));
        return false;
    }
    QEventLoop loop;
    QObject::connect(batch, &stepatt::MeasuredBatch::assignmentArrived, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    batch->assign();
    loop.exec();
    return batch->currentAssignment() != nullptr;
}

// How many pixels `view` lacks to show every column without scrolling sideways.
int missingWidth(const QTableView& view) {
    return qMax(0, view.horizontalHeader()->length() - view.viewport()->width());
}

// The tab that shows `view`: the view itself or the page it is on.
int tabOf(QTabWidget& tabs, QTableView* view) {
    return tabs.indexOf(view) >= 0 ? tabs.indexOf(view) : tabs.indexOf(view->parentWidget());
}

// Whether every table shown shows every column at the window's size, each in its tab; leaves
// the tab of `shownView` on top.
bool everyColumnShows(stepatt::DesignerWindow& window, QTableView* shownView) {
    QTabWidget* tabs = window.resultTabs();
    bool shows = true;
    const stepatt::MatchingView& matching = *window.matching();
    for (QTableView* view : {window.tableView(), window.sectionsView(), window.billView(),
                             static_cast<QTableView*>(matching.partsPanel()->view()),
                             matching.assignmentPanel()->view()}) {
        if (!tabs->isTabVisible(tabOf(*tabs, view))) {
            continue;
        }
        tabs->setCurrentIndex(tabOf(*tabs, view));
        settle(200);
        if (const int missing = missingWidth(*view); missing > 0) {
            std::fprintf(stderr, "%s lacks %d pixels\n", qPrintable(view->objectName()), missing);
            shows = false;
        }
    }
    tabs->setCurrentIndex(tabOf(*tabs, shownView));
    return shows;
}

bool save(QWidget& window, const char* file) {
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    return !shot.isNull() && shot.save(QString::fromLocal8Bit(file));
}

// The parts of `stream` read in the meter's dialog of `window` until the stream pauses (no part
// for a while, well before the dialog would call the meter silent); the dialog, or null when no
// part came.
stepatt::MeterDialog* readMeter(stepatt::DesignerWindow& window, const char* program,
                                const char* stream) {
    constexpr int kPauseMs = 700;
    window.resultTabs()->setCurrentIndex(
        window.resultTabs()->indexOf(window.matching()->partsPanel()));
    stepatt::MeterDialog* dialog = window.matching()->meterDialog(QString::fromLocal8Bit(program));
    dialog->show();
    waitUntilShown(*dialog);
    QEventLoop loop;
    QTimer pause;
    pause.setSingleShot(true);
    QObject::connect(&pause, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &stepatt::MeterDialog::partTaken, &pause,
                     [&pause] { pause.start(kPauseMs); });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!dialog->startReading(QStringLiteral("standin-dmm"), QString::fromLocal8Bit(stream))) {
        return nullptr;
    }
    loop.exec();
    return window.document()->measuredBatch()->parts().empty() ? nullptr : dialog;
}

// The window with the dialog beside it, as one picture.
bool saveBeside(QWidget& window, QWidget& dialog, const char* file) {
    constexpr int kGap = 12;
    const QPixmap left = window.screen()->grabWindow(window.winId());
    const QPixmap right = dialog.screen()->grabWindow(dialog.winId());
    if (left.isNull() || right.isNull()) {
        return false;
    }
    QPixmap both(left.width() + kGap + right.width(), qMax(left.height(), right.height()));
    both.fill(Qt::transparent);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, left);
    painter.drawPixmap(left.width() + kGap, 0, right);
    painter.end();
    return both.save(QString::fromLocal8Bit(file));
}

} // namespace

int main(int argc, char** argv) {
    Request request;
    if (!readArguments(argc, argv, request)) {
        std::fprintf(stderr,
                     "usage: %s [--designer [--bill | --check-sheet] [--design DESIGN.stepatt] "
                     "[--measured LIST.csv] [--meter PROGRAM STREAM]] [--dark] "
                     "FILE.png|FILE.pdf\n",
                     argv[0]);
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
        window = finishedDesigner(request.design);
    } else {
        window = std::make_unique<stepatt::TForm1>();
    }
    if (!window) {
        std::fprintf(stderr,
                     "%s: the designer's design did not open or its Monte Carlo did not finish\n",
                     argv[0]);
        return 1;
    }
    auto* designer = qobject_cast<stepatt::DesignerWindow*>(window.get());
    if (request.measured && !assignMeasured(*designer, request.measured)) {
        std::fprintf(stderr, "%s: the measured parts of %s were not assigned\n", argv[0],
                     request.measured);
        return 1;
    }
    if (request.checkSheet) {
        const QString problem =
            designer->checkSheetPrinting()->exportPdfTo(QString::fromLocal8Bit(request.file));
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", argv[0], problem.toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }
    window->show();
    waitUntilShown(*window);
    bool fits = true;
    if (designer) {
        QTableView* shown = request.measured ? designer->matching()->assignmentPanel()->view()
                            : request.bill   ? designer->billView()
                                             : designer->tableView();
        fits = everyColumnShows(*designer, shown);
    }
    settle(300);
    if (request.meterProgram) {
        stepatt::MeterDialog* dialog =
            readMeter(*designer, request.meterProgram, request.meterStream);
        settle(300);
        if (dialog == nullptr || !saveBeside(*window, *dialog, request.file)) {
            std::fprintf(stderr, "%s: no part read from %s, or %s not saved\n", argv[0],
                         request.meterStream, request.file);
            return 1;
        }
        dialog->stopReading();
        settle(300);
        return fits ? 0 : 1;
    }
    if (!save(*window, request.file)) {
        std::fprintf(stderr, "%s: could not save %s\n", argv[0], request.file);
        return 1;
    }
    // Saved all the same, so that the picture shows what does not fit.
    if (!fits) {
        std::fprintf(stderr, "%s: the designer's tables scroll sideways\n", argv[0]);
        return 1;
    }
    return 0;
}
