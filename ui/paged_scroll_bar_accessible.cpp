// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/paged_scroll_bar_accessible.h"

namespace stepatt {

// Answers accessibility queries for a scroll bar from its PagedPositions, read afresh on each
// call, so no value is cached here. Only the reference is kept: the positions must outlive this
// object.
PagedScrollBarAccessible::PagedScrollBarAccessible(QWidget* bar, PagedPositions& positions)
    : QAccessibleWidget(bar, QAccessible::ScrollBar), m_positions(positions) {}

void* PagedScrollBarAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) {
        // The cast selects the value interface's own base subobject; a plain `this` turned into
        // void* could give the caller the wrong address.
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString PagedScrollBarAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return QString::number(m_positions.position());
    }
    return QAccessibleWidget::text(t);
}

QVariant PagedScrollBarAccessible::currentValue() const {
    return m_positions.position();
}

void PagedScrollBarAccessible::setCurrentValue(const QVariant& value) {
    // Range is left to setPosition: with 1..100, a value of 150 ends at 100. One that does not
    // convert arrives as 0.
    m_positions.setPosition(value.toInt());
}

QVariant PagedScrollBarAccessible::maximumValue() const {
    return m_positions.maximumPosition();
}

QVariant PagedScrollBarAccessible::minimumValue() const {
    return m_positions.minimumPosition();
}

QVariant PagedScrollBarAccessible::minimumStepSize() const {
    return m_positions.smallChange();
}

} // namespace stepatt
