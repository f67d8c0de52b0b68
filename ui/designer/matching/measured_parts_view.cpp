// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/measured_parts_view.h"

#include "ui/designer/matching/measured_parts_model.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace stepatt {

MeasuredPartsView::MeasuredPartsView(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    // A cell is one line, a label or a part's use too: sized to the whole line, cut at its end
    // only where the table has no room, never wrapped out of sight below it.
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void MeasuredPartsView::setPartsModel(MeasuredPartsModel* model) {
    m_parts = model;
    setModel(model);
}

void MeasuredPartsView::keyPressEvent(QKeyEvent* event) {
    if (state() != EditingState) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            goDownFrom(currentIndex());
            return;
        }
        if (event->matches(QKeySequence::Delete)) {
            removeSelectedLines();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            emit pasteRequested();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void MeasuredPartsView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex edited = currentIndex();
    QTableView::closeEditor(editor, hint);
    // Enter: the delegate submits.
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        goDownFrom(edited);
    }
}

QModelIndex MeasuredPartsView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if ((action != MoveNext && action != MovePrevious) || !current.isValid()) {
        return QTableView::moveCursor(action, modifiers);
    }
    const int step = action == MoveNext ? 1 : -1;
    const int columns = model()->columnCount();
    int row = current.row();
    int column = current.column();
    while (true) {
        column += step;
        if (column == columns || column < 0) {
            row += step;
            column = column < 0 ? columns - 1 : 0;
        }
        if (row < 0 || row >= model()->rowCount()) {
            return current; // the first or the last value: Tab stays
        }
        const QModelIndex next = model()->index(row, column);
        if (next.flags() & Qt::ItemIsEditable) {
            return next;
        }
    }
}

// The line below, in the same column; on the new line that still lacks a value, that value.
void MeasuredPartsView::goDownFrom(const QModelIndex& index) {
    if (!index.isValid() || m_parts == nullptr) {
        return;
    }
    if (index.row() == m_parts->newRow()) {
        if (const auto missing = m_parts->missingInNewRow()) {
            setCurrentIndex(m_parts->index(index.row(), *missing));
        }
        return;
    }
    const int row = std::min(index.row() + 1, m_parts->newRow());
    setCurrentIndex(m_parts->index(row, index.column()));
}

void MeasuredPartsView::removeSelectedLines() {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row())) {
            rows << index.row();
        }
    }
    if (rows.isEmpty() && currentIndex().isValid()) {
        rows << currentIndex().row();
    }
    if (m_parts != nullptr) {
        m_parts->removeLines(rows);
    }
}

} // namespace stepatt
