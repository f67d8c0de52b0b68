// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spin_button.h"

#include <QApplication>
#include <QMouseEvent>

namespace stepatt {

SpinButton::SpinButton(Qt::ArrowType direction, QWidget* parent) : QToolButton(parent) {
    setArrowType(direction);
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeat(false);
    connect(&m_repeat, &QTimer::timeout, this, &SpinButton::repeatStep);
    connect(this, &QAbstractButton::clicked, this, &SpinButton::step);
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
    QToolButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown()) {
        m_repeat.start(kRepeatDelayMs);
    }
}

void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_repeat.stop();
    }
    QToolButton::mouseReleaseEvent(event); // clicked, and so one step, when still over the button
}

void SpinButton::repeatStep() {
    // A report box that opened meanwhile takes the release away from us: stop instead of
    // stepping on forever once it is closed.
    if (QApplication::activeModalWidget() || !(QApplication::mouseButtons() & Qt::LeftButton)) {
        stopRepeating();
        return;
    }
    m_repeat.setInterval(kRepeatIntervalMs);
    if (isDown()) {
        emit step();
    }
}

void SpinButton::stopRepeating() {
    m_repeat.stop();
    setDown(false);
}

} // namespace stepatt
