// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>

namespace stepatt {

class PagedScrollBar;

// What a screen reader learns of a PagedScrollBar: a scroll bar whose value is its position over
// the whole range, also where the thumb can go no further (a stock scroll bar reports the
// thumb's value). A value set through it moves the position as the keys would.
class PagedScrollBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PagedScrollBarAccessible(PagedScrollBar* bar);

    // For QAccessible::installFactory.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    PagedScrollBar* bar() const;
};

} // namespace stepatt
