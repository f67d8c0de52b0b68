// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace stepatt {

// The application's title: the program file's name without its folder, cut at its first full
// stop, every character after the first in lower case ("/opt/StepAtt.bin" gives "Stepatt").
QString applicationTitle(const QString& programFilePath);

// The title of the running program.
QString applicationTitle();

// The report's text for an exception: its message, with a full stop where one is due.
QString exceptionReportText(std::exception_ptr error);

// Shows what a report shows, given its caption and text.
using ExceptionReportHook = std::function<void(const QString& caption, const QString& text)>;

// Replaces how reports are shown (tests see the text without a modal box); an empty hook
// restores the message box. Returns the hook that was in place.
ExceptionReportHook setExceptionReportHook(ExceptionReportHook hook);

// Reports an exception that left an event handler: the floating-point state is reset first,
// then the report shows an application-modal message box with the error icon and one OK
// button, captioned with the application title. Event handling goes on afterwards.
void handleException(std::exception_ptr error);

// Runs `handler`, reporting any exception that leaves it. The boundary every event handler
// is called through, so that no exception unwinds into the toolkit.
template <typename Handler> void runReportingExceptions(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        handleException(std::current_exception());
    }
}

} // namespace stepatt
