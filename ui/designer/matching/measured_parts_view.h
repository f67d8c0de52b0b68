// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

namespace stepatt {

class MeasuredPartsModel;

// The table the measured parts are typed into while measuring: typing into a cell edits it,
// Enter takes what was typed and goes down a line (on the new line, first to the value it still
// lacks), Tab to the next value or label past the columns that are only read, Delete removes the
// selected lines, and the paste key asks for the clipboard's text to be taken in as parts
// (pasteRequested()).
class MeasuredPartsView : public QTableView {
    Q_OBJECT
public:
    explicit MeasuredPartsView(QWidget* parent = nullptr);

    void setPartsModel(MeasuredPartsModel* model);

signals:
    void pasteRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void goDownFrom(const QModelIndex& index);
    void removeSelectedLines();

    MeasuredPartsModel* m_parts = nullptr;
};

} // namespace stepatt
