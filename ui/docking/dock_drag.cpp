// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/docking/dock_drag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace stepatt {

namespace {

// Keeps the grab point where it was relative to the panel; a grab point inside the panel that
// would fall outside a smaller outline moves to the outline's far edge, so the outline always
// stays under the pointer.
int keptOffset(int offset, int panelExtent, int outlineExtent) {
    if (offset >= 0 && offset < panelExtent && offset >= outlineExtent) {
        return std::max(0, outlineExtent - 1);
    }
    return offset;
}

} // namespace

DockDrag::DockDrag(QWidget* source, QPoint pressPos, const QRect& panelRect, QSize outlineSize,
                   TargetTest isTarget)
    : m_source(source), m_outlineSize(outlineSize), m_isTarget(std::move(isTarget)),
      m_pointer(pressPos) {
    const QPoint offset = pressPos - panelRect.topLeft();
    m_grabOffset = QPoint(keptOffset(offset.x(), panelRect.width(), outlineSize.width()),
                          keptOffset(offset.y(), panelRect.height(), outlineSize.height()));
    m_modifiers = QGuiApplication::queryKeyboardModifiers();
    qApp->installEventFilter(this);
    if (m_source) {
        m_source->grabKeyboard();
    }
}

DockDrag::~DockDrag() {
    stop();
}

void DockDrag::moveTo(QPoint pointer, Qt::KeyboardModifiers modifiers) {
    m_pointer = pointer;
    m_modifiers = modifiers;
    m_outline.showAt(outlineAt(pointer), m_isTarget(pointer, modifiers));
}

void DockDrag::stop() {
    if (!m_running) {
        return;
    }
    m_running = false;
    qApp->removeEventFilter(this);
    if (m_source && QWidget::keyboardGrabber() == m_source) {
        m_source->releaseKeyboard();
    }
    m_outline.hide();
}

bool DockDrag::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!m_running || (type != QEvent::KeyPress && type != QEvent::KeyRelease)) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
        stop();
        emit cancelled();
        return true;
    }
    if (key->key() == Qt::Key_Control) {
        // The event's own modifiers may still show the state before the key changed.
        Qt::KeyboardModifiers modifiers = key->modifiers();
        modifiers.setFlag(Qt::ControlModifier, type == QEvent::KeyPress);
        moveTo(m_pointer, modifiers);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace stepatt
