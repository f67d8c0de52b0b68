// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/plain_text_delegate.h"

#include <QApplication>
#include <QPainter>

namespace stepatt {

namespace {

// One line of the cell's text at its alignment, drawn at a point: a rectangle would have the
// painter lay the text out as a paragraph first. `area` is the line's.
void drawLine(QPainter& painter, const QStyleOptionViewItem& cell, QString text,
              const QRect& area) {
    const QFontMetrics& metrics = cell.fontMetrics;
    int width = metrics.horizontalAdvance(text);
    if (width > area.width()) {
        text = metrics.elidedText(text, cell.textElideMode, area.width());
        // The shortened text is measured again, since right and centred alignment place x by the
        // width that is really drawn.
        width = metrics.horizontalAdvance(text);
    }
    // visualAlignment gives the alignment as seen on screen: under a right-to-left direction a
    // left-aligned cell is drawn at the right. What is neither right nor centred stays at the left
    // edge.
    const Qt::Alignment alignment = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
    int x = area.left();
    if (alignment & Qt::AlignRight) {
        // QRect::right() is left + width - 1, hence the + 1. An area at left 10 and 100 wide has
        // right() 109; a text 30 wide starts at 109 + 1 - 30 = 80 and fills 80 to 109.
        x = area.right() + 1 - width;
    } else if (alignment & Qt::AlignHCenter) {
        x = area.left() + (area.width() - width) / 2;
    }
    // drawText at a point takes y as the baseline, so the ascent is added to a top and the descent
    // taken from a bottom.
    int y = area.top() + metrics.ascent(); // top
    if (alignment & Qt::AlignBottom) {
        y = area.bottom() + 1 - metrics.descent();
    } else if (alignment & Qt::AlignVCenter) {
        y = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    }
    painter.drawText(QPoint(x, y), text);
}

// The cell's text line under line, the block of them at the cell's alignment.
void drawLines(QPainter& painter, const QStyleOptionViewItem& cell, const QRect& area) {
    const QStringList lines = cell.text.split(QLatin1Char('\n'));
    // A text without '\n', an empty one too, comes out of split as one entry and is aligned in the
    // whole area.
    if (lines.size() == 1) {
        drawLine(painter, cell, cell.text, area);
        return;
    }
    const int lineHeight = cell.fontMetrics.height();
    const int blockHeight = lineHeight * static_cast<int>(lines.size());
    int top = area.top(); // top
    if (cell.displayAlignment & Qt::AlignBottom) {
        top = area.bottom() + 1 - blockHeight;
    } else if (cell.displayAlignment & Qt::AlignVCenter) {
        // Three lines of 15 in an area 55 high start (55 - 45) / 2 = 5 below its top. A block
        // taller than the area gets a negative offset and runs over at both ends.
        top = area.top() + (area.height() - blockHeight) / 2;
    }
    for (const QString& line : lines) {
        // The rectangle is exactly one line high, so the vertical alignment in drawLine no longer
        // moves anything.
        drawLine(painter, cell, line, QRect(area.left(), top, area.width(), lineHeight));
        top += lineHeight;
    }
}

// The cell's option with the text of kLinesRole where its model gives one.
void takeLines(QStyleOptionViewItem& cell, const QModelIndex& index) {
    const QVariant lines = index.data(PlainTextDelegate::kLinesRole);
    if (lines.isValid()) {
        cell.text = lines.toString();
    }
}

} // namespace

void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Must follow initStyleOption, which fills cell.text from the display role and would overwrite
    // the lines.
    takeLines(cell, index);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

    // The style's own margin of item text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &cell, widget) + 1;
    const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
    const bool selected = cell.state & QStyle::State_Selected;
    // Disabled is tested first, so it wins in an active window too.
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : cell.state & QStyle::State_Active   ? QPalette::Normal
                                                                             : QPalette::Inactive;
    // The view's painter goes on to other cells, so the font and pen are put back.
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(
        cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    drawLines(*painter, cell, textRect);
    painter->restore();

    if (cell.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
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

// A cell without kLinesRole keeps the base class's size. One with it is measured by the style on
// the same text that paint splits.
QSize PlainTextDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    if (!index.data(kLinesRole).isValid()) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    takeLines(cell, index);
    // The style breaks a text into lines at a line separator only.
    cell.text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
}

} // namespace stepatt
