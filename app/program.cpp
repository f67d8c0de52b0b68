// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/application.h"
#include "app/command_line.h"
#include "app/start_windows.h"
#include "calc/float_environment.h"
#include "ui/Unit1.h"
#include "ui/exception_report.h"
#include "ui/pictograms.h"

namespace stepatt {

int runProgram(int argc, char** argv, const std::function<void(TForm1&)>& created) {
    // Before anything else, as a library loaded into the process may have changed it.
    setProgramFloatEnvironment();
    const CommandLine commandLine = parseCommandLine(argumentList(argc, argv));
    if (commandLine.request != CommandLine::Request::Run) {
        return answerCommandLine(commandLine);
    }

    Application application(argc, argv);
    application.setWindowIcon(programIcon());
    // Lets the desktop match the window with the installed desktop entry and its icon.
    application.setDesktopFileName(QStringLiteral("io.github.stepatt.stepatt"));

    StartWindows windows;
    try {
        windows = createStartWindows(commandLine);
    } catch (...) {
        handleException(std::current_exception());
        return 1;
    }
    if (created && windows.form) {
        created(*windows.form);
    }
    showStartWindows(windows, commandLine);
    return application.exec();
}

} // namespace stepatt
