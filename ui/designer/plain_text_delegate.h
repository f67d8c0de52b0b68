// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace stepatt {

// Paints a cell of one line of text as the style does (background, selection, focus), with
// the text drawn straight instead of laid out as a paragraph; elided when it does not fit. A
// table of a thousand rows of figures, all of which change at every edit, repaints in a third
// of the time.
class PlainTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace stepatt
