// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt: the stepped-attenuator calculator's window.

#include "app/application.h"
#include "app/exception_report.h"
#include "ui/Unit1.h"
#include "ui/pictograms.h"

#include <memory>

int main(int argc, char** argv) {
    stepatt::Application application(argc, argv);
    application.setWindowIcon(stepatt::programIcon());
    // Lets the desktop match the window with the installed desktop entry and its icon.
    application.setDesktopFileName(QStringLiteral("io.github.stepatt.stepatt"));

    std::unique_ptr<stepatt::TForm1> window;
    try {
        window = std::make_unique<stepatt::TForm1>(); // runs FormCreate, which reports its own
    } catch (...) {
        stepatt::handleException(std::current_exception());
        return 1;
    }
    window->show();
    return application.exec();
}
