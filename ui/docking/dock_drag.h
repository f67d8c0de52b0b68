// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/docking/drag_outline.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>

namespace stepatt {

// One docking drag in progress: the outline that follows the pointer with the grab point kept,
// and the keys that matter while the button is held (Ctrl changes the target, Escape cancels).
class DockDrag : public QObject {
    Q_OBJECT
public:
    // Whether a release at a global point with these keys held would dock the panel.
    using TargetTest = std::function<bool(QPoint, Qt::KeyboardModifiers)>;

    // `panelRect` is where the panel is now, in global coordinates; the outline has `outlineSize`.
    DockDrag(QWidget* source, QPoint pressPos, const QRect& panelRect, QSize outlineSize,
             TargetTest isTarget);
    ~DockDrag() override;

    // The outline's rectangle for the pointer at `pointer`.
    QRect outlineAt(QPoint pointer) const { return QRect(pointer - m_grabOffset, m_outlineSize); }

    void moveTo(QPoint pointer, Qt::KeyboardModifiers modifiers);

    // Ends the drag: hides the outline and lets go of the keyboard.
    void stop();

    const DragOutline& outline() const { return m_outline; }

signals:
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_source;
    QPoint m_grabOffset;
    QSize m_outlineSize;
    TargetTest m_isTarget;
    DragOutline m_outline;
    QPoint m_pointer;
    Qt::KeyboardModifiers m_modifiers;
    bool m_running = true;
};

} // namespace stepatt
