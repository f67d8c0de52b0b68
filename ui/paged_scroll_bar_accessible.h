// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/paged_positions.h"

#include <QAccessibleWidget>

namespace stepatt {

// What a screen reader learns of a PagedScrollBar: a scroll bar whose value is its position over
// the whole range, also where the thumb can go no further (a stock scroll bar reports the
// thumb's value). A value set through it moves the position as the keys would.
class PagedScrollBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // `bar` is the scroll bar whose `positions` these are.
    PagedScrollBarAccessible(QWidget* bar, PagedPositions& positions);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    PagedPositions& m_positions;
};

} // namespace stepatt
