// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/docking/drag_outline.h"

#include <QPainter>
#include <QRegion>

namespace stepatt {

DragOutline::DragOutline()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

int DragOutline::lineWidth() const {
    return m_overDropTarget ? kDockingLineWidth : kFloatingLineWidth;
}

void DragOutline::showAt(const QRect& globalRect, bool overDropTarget) {
    m_overDropTarget = overDropTarget;
    if (globalRect.isEmpty()) {
        hide();
        return;
    }
    setGeometry(globalRect);
    // Only the frame is part of the window, so what lies under the outline stays visible even
    // without a compositing window manager.
    const QRect all(QPoint(0, 0), globalRect.size());
    const int line = lineWidth();
    setMask(QRegion(all).subtracted(QRegion(all.adjusted(line, line, -line, -line))));
    if (!isVisible()) {
        show();
    }
    update();
}

void DragOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
}

} // namespace stepatt
