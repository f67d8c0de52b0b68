// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_windows.h"

#include "ui/Unit1.h"
#include "ui/designer/designer_window.h"

namespace stepatt {

// Turns a parsed command line into one hidden window, the calculator or the designer, then shows
// whichever exists.
StartWindows::StartWindows() = default;
// Defaulted here, where both window classes are complete: unique_ptr needs that to delete them.
StartWindows::StartWindows(StartWindows&&) noexcept = default;
StartWindows& StartWindows::operator=(StartWindows&&) noexcept = default;
StartWindows::~StartWindows() = default;

StartWindows createStartWindows(const CommandLine& commandLine) {
    StartWindows windows;
    // `stepatt a.stepatt` leaves designer false, so the file name alone must also choose this
    // branch.
    if (commandLine.designer || !commandLine.designFile.isEmpty()) {
        windows.designer = std::make_unique<DesignerWindow>();
        windows.designer->setEndsProgramOnClose(true);
    } else {
        windows.form = std::make_unique<TForm1>(); // runs FormCreate, which reports its own
    }
    return windows;
}

void showStartWindows(StartWindows& windows, const CommandLine& commandLine) {
    if (windows.form) {
        windows.form->show();
    }
    // Given the commandLine the windows were created from, no design file is dropped here.
    if (!windows.designer) {
        return;
    }
    windows.designer->show();
    if (!commandLine.designFile.isEmpty()) {
        windows.designer->openFile(commandLine.designFile);
    }
}

} // namespace stepatt
