// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace stepatt {

// The application object. An exception that escapes the handling of an event is reported
// here, before it can unwind into the event loop; event handling then goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace stepatt
