// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/plain_text_delegate.h"

#include <QApplication>
#include <QPainter>

namespace stepatt {

namespace {

// The cell's text on one line at its alignment, drawn at a point: a rectangle would have the
// painter lay the text out as a paragraph first.
void drawLine(QPainter& painter, const QStyleOptionViewItem& cell, const QRect& area) {
    const QFontMetrics& metrics = cell.fontMetrics;
    QString text = cell.text;
    // Elided only when too wide, and then measured again, because the right and centred positions
    // below are computed from the width actually drawn.
    int width = metrics.horizontalAdvance(text);
    if (width > area.width()) {
        text = metrics.elidedText(text, cell.textElideMode, area.width());
        width = metrics.horizontalAdvance(text);
    }
    // Swaps left and right for a right-to-left cell, unless the alignment is marked absolute.
    const Qt::Alignment alignment = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
    int x = area.left();
    if (alignment & Qt::AlignRight) {
        // QRect::right() is the last pixel inside, hence the + 1: an area from 10 with width 100
        // has right() 109, so a text 30 wide starts at 80.
        x = area.right() + 1 - width;
    } else if (alignment & Qt::AlignHCenter) {
        x = area.left() + (area.width() - width) / 2;
    }
    int y = area.top() + metrics.ascent(); // top
    if (alignment & Qt::AlignBottom) {
        y = area.bottom() + 1 - metrics.descent();
    } else if (alignment & Qt::AlignVCenter) {
        // The point given to drawText lies on the baseline, so the ascent is added: height 24,
        // line height 16 and ascent 12 give 4 + 12 = 16 below the top.
        y = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    }
    painter.drawText(QPoint(x, y), text);
}

} // namespace

// Paints in layers: the style's item panel, then the text through drawLine, then the focus frame
// on top. initStyleOption fills the copied option from the index first, so the model's font,
// alignment and foreground colour reach the text through it.
void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

    // The style's own margin of item text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, widget) + 1;
    const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
    const bool selected = cell.state & QStyle::State_Selected;
    // Disabled is tested first, so a disabled cell gets the disabled colours even in an active
    // window.
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : cell.state & QStyle::State_Active   ? QPalette::Normal
                                                                             : QPalette::Inactive;
    // The painter goes on to other cells, so the font and pen set here must not outlast this one.
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(
        cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    drawLine(*painter, cell, textRect);
    painter->restore();

    if (cell.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the common base part, such as state and palette; the rectangle is then
        // replaced by the one the style wants for the frame.
        focus.QStyleOption::operator=(cell);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &cell, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup frameGroup =
            cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor =
            cell.palette.color(frameGroup, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

} // namespace stepatt
