// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/table_fit.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace stepatt {

namespace {

constexpr int kHeaderMargins = 16;

} // namespace

void fitColumnsWithin(QTableView& view, int squeezed) {
    view.resizeColumnsToContents();
    QHeaderView& header = *view.horizontalHeader();
    if (squeezed >= header.count()) {
        return;
    }
    int width = view.viewport()->width();
    // A view just shown has yet to show the scroll bar that its rows will need.
    const QScrollBar& scrollBar = *view.verticalScrollBar();
    if (!scrollBar.isVisible() && view.verticalHeader()->length() > view.viewport()->height()) {
        width -= view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &scrollBar);
    }
    const QString title = view.model()->headerData(squeezed, Qt::Horizontal).toString();
    const int least = std::max(header.minimumSectionSize(),
                               header.fontMetrics().horizontalAdvance(title) + kHeaderMargins);
    // Twice: a stretched last section may take back some of what the first pass freed.
    for (int pass = 0; pass < 2 && header.length() > width; ++pass) {
        const int excess = header.length() - width;
        header.resizeSection(squeezed, std::max(least, header.sectionSize(squeezed) - excess));
    }
}

bool isCutShort(const QTableView& view, int column) {
    // QTableView hides the hint that QAbstractItemView offers.
    const QAbstractItemView& items = view;
    return view.horizontalHeader()->sectionSize(column) < items.sizeHintForColumn(column);
}

} // namespace stepatt
