// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace stepatt {

// Paints a cell of one line of text as the style does (background, selection, focus), with
// the text drawn straight instead of laid out as a paragraph; elided when it does not fit. A
// table of a thousand rows of figures, all of which change at every edit, repaints in a third
// of the time. A cell whose model gives kLinesRole shows that text instead, its lines one over
// the other, and is sized to it; its display text (copied, printed) stays on one line.
class PlainTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The cell's text on lines of its own, separated by '\n'.
    static constexpr int kLinesRole = Qt::UserRole + 16;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace stepatt
