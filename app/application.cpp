// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "ui/exception_report.h"

namespace stepatt {

// Wraps Qt's event delivery in a catch-all that passes exceptions to handleException.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        // The sender sees an event whose handler threw as not handled.
        return false;
    }
}

} // namespace stepatt
