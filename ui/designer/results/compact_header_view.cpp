// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/compact_header_view.h"

#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

namespace stepatt {

CompactHeaderView::CompactHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

QSize CompactHeaderView::sectionSizeFromContents(int logicalIndex) const {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (!model()) {
        return size;
    }
    const QFontMetrics metrics(font());
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const auto textSize = [&](int section) {
        return metrics.size(0, model()->headerData(section, orientation()).toString());
    };
    // The arrow takes half the height of the header, which the tallest section sets.
    int height = 0;
    for (int section = 0; section < count(); ++section) {
        height = std::max(height, textSize(section).height() + 2 * margin);
    }
    // The label's margins either side, and the arrow's rectangle with its own.
    const int arrow = isSortIndicatorShown() ? height / 2 + 2 * margin : 0;
    const int wanted = textSize(logicalIndex).width() + 2 * margin + arrow;
    size.setWidth(std::min(size.width(), wanted));
    return size;
}

} // namespace stepatt
