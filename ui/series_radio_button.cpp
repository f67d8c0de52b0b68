// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/series_radio_button.h"

#include <QKeyEvent>

namespace stepatt {

// Gives a radio button its keyboard handling within a panel: toggling switches its focus policy,
// and the arrow keys go to moveFocus, which steps through m_order. The constructor sets the policy
// once itself, because toggled reports only later changes. Until setArrowKeyOrder is given a list
// that includes this button, the arrow keys do nothing.
SeriesRadioButton::SeriesRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
    updateTabStop(isChecked());
    connect(this, &QAbstractButton::toggled, this, &SeriesRadioButton::updateTabStop);
}

void SeriesRadioButton::setArrowKeyOrder(const QList<QWidget*>& order) {
    m_order.clear();
    for (QWidget* widget : order) {
        m_order.append(widget);
    }
}

void SeriesRadioButton::updateTabStop(bool checked) {
    // Still focusable by a click or an arrow key, only Tab passes it by.
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
}

void SeriesRadioButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveFocus(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveFocus(1);
        return;
    default:
        QRadioButton::keyPressEvent(event);
    }
}

void SeriesRadioButton::moveFocus(int direction) {
    const qsizetype count = m_order.size();
    const qsizetype here = m_order.indexOf(QPointer<QWidget>(this));
    if (count == 0 || here < 0) {
        return;
    }
    // Adding count keeps the index from going negative: with 4 controls, a step back from 0 gives
    // (0 - 1 + 4) % 4 = 3.
    QWidget* target = m_order[(here + direction + count) % count];
    // The QPointer is null once its widget has been destroyed; the focus then stays here.
    if (!target) {
        return;
    }
    target->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    auto* button = qobject_cast<SeriesRadioButton*>(target);
    if (button && !button->isChecked()) {
        button->setChecked(true);
    }
}

} // namespace stepatt
