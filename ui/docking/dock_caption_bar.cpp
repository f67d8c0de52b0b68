// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/docking/dock_caption_bar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace stepatt {

namespace {

// Paints the caption of a floating window and turns mouse input on it into signals. A left press
// sets m_pressed, activates the window and emits dragPressed; moves and the left release are then
// passed on in global coordinates until that release clears m_pressed. The bar moves nothing
// itself: whoever connects to the signals carries out the drag.
int smallCaptionHeight(const QWidget* widget) {
    // A font 17 pixels high gives a bar of 21; at 12 pixels or less the floor of 16 holds.
    return std::max(16, widget->fontMetrics().height() + 4);
}

QPoint globalPoint(const QMouseEvent* event) {
    return event->globalPosition().toPoint();
}

} // namespace

DockCaptionBar::DockCaptionBar(QWidget* parent)
    : QWidget(parent), m_closeBox(new QToolButton(this)) {
    setFixedHeight(smallCaptionHeight(this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
    m_closeBox->setObjectName(QStringLiteral("closeBox"));
    m_closeBox->setAutoRaise(true);
    m_closeBox->setFocusPolicy(Qt::NoFocus);
    m_closeBox->setToolTip(tr("Close"));
    m_closeBox->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    connect(m_closeBox, &QToolButton::clicked, this, &DockCaptionBar::closeClicked);
}

void DockCaptionBar::resizeEvent(QResizeEvent*) {
    const int box = height() - 2;
    // In a bar 200 wide and 21 high the box is 19 square at x 180, which leaves one pixel free
    // above, below and to the right.
    m_closeBox->setGeometry(width() - box - 1, 1, box, box);
    m_closeBox->setIconSize(QSize(box - 4, box - 4));
}

void DockCaptionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = window()->isActiveWindow();
    const QColor start = palette().color(active ? QPalette::Highlight : QPalette::Mid);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, start.lighter(150));
    painter.fillRect(rect(), gradient);
}

void DockCaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    window()->activateWindow();
    emit dragPressed(globalPoint(event));
}

void DockCaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed) {
        // The buttons go along so that the receiver can tell when the left one is no longer down.
        emit dragMoved(globalPoint(event), event->buttons(), event->modifiers());
    }
}

void DockCaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = false;
    emit dragReleased(globalPoint(event), event->modifiers());
}

} // namespace stepatt
