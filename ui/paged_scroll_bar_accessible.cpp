// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/paged_scroll_bar_accessible.h"

#include "ui/paged_scroll_bar.h"

namespace stepatt {

// Presents the scroll bar to assistive tools by its position instead of its thumb's value.
// `create` is the factory that PagedScrollBar installs, and the text and value methods ask the bar
// at each call, so no copy can go stale.
PagedScrollBarAccessible::PagedScrollBarAccessible(PagedScrollBar* bar)
    : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

QAccessibleInterface* PagedScrollBarAccessible::create(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<PagedScrollBar*>(object)) {
        return new PagedScrollBarAccessible(bar);
    }
    // Null tells Qt that this factory does not serve the object, and it goes on to others.
    return nullptr;
}

PagedScrollBar* PagedScrollBarAccessible::bar() const {
    return static_cast<PagedScrollBar*>(object());
}

void* PagedScrollBarAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) {
        // Cast before the pointer becomes void*, because the caller casts it straight back to the
        // value interface.
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString PagedScrollBarAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return QString::number(bar()->position());
    }
    return QAccessibleWidget::text(t);
}

QVariant PagedScrollBarAccessible::currentValue() const {
    return bar()->position();
}

// The bar brings the value into range, and a variant that does not convert counts as 0.
void PagedScrollBarAccessible::setCurrentValue(const QVariant& value) {
    bar()->setPosition(value.toInt());
}

QVariant PagedScrollBarAccessible::maximumValue() const {
    return bar()->maximumPosition();
}

QVariant PagedScrollBarAccessible::minimumValue() const {
    return bar()->minimumPosition();
}

QVariant PagedScrollBarAccessible::minimumStepSize() const {
    return bar()->smallChange();
}

} // namespace stepatt
