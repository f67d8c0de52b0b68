// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace stepatt::test {

// Where a press on the panel's left frame grabs it, in the panel's coordinates.
inline const QPoint kFrameGrab(2, 40);
// Where a press on the floating window's caption grabs it, in the caption's coordinates.
inline const QPoint kCaptionGrab(10, 5);

// A move with the left button held, as the window system delivers it to the widget that holds
// the mouse; QTest's own moves carry no modifiers.
inline void moveHeld(QWidget* receiver, QPoint globalPos, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent move(QEvent::MouseMove, receiver->mapFromGlobal(globalPos), globalPos, Qt::NoButton,
                     Qt::LeftButton, modifiers);
    QApplication::sendEvent(receiver, &move);
}

// Presses at `localPress` on `source`, moves to `globalRelease` and releases there.
inline void dragTo(QWidget* source, QPoint localPress, QPoint globalRelease,
                   Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(source, Qt::LeftButton, {}, localPress);
    moveHeld(source, globalRelease, modifiers);
    QTest::mouseRelease(source, Qt::LeftButton, modifiers, source->mapFromGlobal(globalRelease));
}

// The offscreen platform warns about every window-system feature it lacks (raise, masks,
// keyboard grabs); the docking layer uses them on a real display, so that is no news in a test.
inline void silencePlatformGaps() {
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QLatin1String("This plugin does not support"))) {
                previous(type, context, message);
            }
        });
}

} // namespace stepatt::test
