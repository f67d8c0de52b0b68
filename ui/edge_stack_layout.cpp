// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/edge_stack_layout.h"

#include <QWidget>
#include <QWidgetItem>

namespace stepatt {

// Keeps the items in one list, each with its edge, and places them in two passes over that list.
// Top and bottom items take their hinted heights from either end of the rectangle first, then the
// filling item gets the gap. The order of adding therefore decides the order within each stack,
// while the filling item may be added at any point.
EdgeStackLayout::EdgeStackLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

// The layout owns its items, so each one taken out is deleted here. The widgets behind them belong
// to their parent widget and are not deleted with the items.
EdgeStackLayout::~EdgeStackLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void EdgeStackLayout::addWidget(QWidget* widget, Edge edge) {
    addChildWidget(widget);
    if (edge == Edge::Bottom) {
        widget->raise(); // in front of what a short window makes it cover
    }
    m_entries.append({new QWidgetItem(widget), edge});
    invalidate();
}

void EdgeStackLayout::addItem(QLayoutItem* item) {
    m_entries.append({item, Edge::Top});
    invalidate();
}

// An index out of range gives null, which Qt relies on to end its walks over a layout.
QLayoutItem* EdgeStackLayout::itemAt(int index) const {
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem* EdgeStackLayout::takeAt(int index) {
    if (index < 0 || index >= m_entries.size()) {
        return nullptr;
    }
    QLayoutItem* item = m_entries.takeAt(index).item;
    invalidate();
    return item;
}

int EdgeStackLayout::count() const {
    return static_cast<int>(m_entries.size());
}

// The widest item sets the width and the heights add up: 300 by 20 and 200 by 30 give 300 by 50. A
// hidden widget's item adds nothing.
QSize EdgeStackLayout::sizeHint() const {
    QSize hint(0, 0);
    for (const Entry& entry : m_entries) {
        const QSize item = entry.item->sizeHint();
        hint.setWidth(qMax(hint.width(), item.width()));
        hint.rheight() += item.height();
    }
    return hint;
}

QSize EdgeStackLayout::minimumSize() const {
    return {0, 0};
}

void EdgeStackLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const auto heightOf = [](const QLayoutItem* item) { return item->sizeHint().height(); };
    int top = rect.top();
    // One past the last row, so that bottom - top is a height.
    int bottom = rect.bottom() + 1;
    for (const Entry& entry : m_entries) {
        if (entry.item->isEmpty()) {
            continue;
        }
        const int height = heightOf(entry.item);
        if (entry.edge == Edge::Top) {
            entry.item->setGeometry(QRect(rect.left(), top, rect.width(), height));
            top += height;
        } else if (entry.edge == Edge::Bottom) {
            bottom -= height;
            entry.item->setGeometry(QRect(rect.left(), bottom, rect.width(), height));
        }
    }
    for (const Entry& entry : m_entries) {
        if (entry.edge == Edge::Fill && !entry.item->isEmpty()) {
            // In 100 rows with 30 at the top and 20 at the bottom, this leaves 50. In 40 rows the
            // difference is -10, and qMax makes it 0.
            entry.item->setGeometry(QRect(rect.left(), top, rect.width(), qMax(0, bottom - top)));
        }
    }
}

} // namespace stepatt
