// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/table_text.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace stepatt {

// Joins the column headers and then each row's display texts with tabs, in the model's own order
// of rows and columns.
QString tableText(const QAbstractItemModel& model) {
    QStringList lines;
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
        // A header of two lines is one cell.
        cells << model.headerData(column, Qt::Horizontal).toString().simplified();
    }
    lines << cells.join(QLatin1Char('\t'));
    for (int row = 0; row < model.rowCount(); ++row) {
        cells.clear();
        for (int column = 0; column < model.columnCount(); ++column) {
            cells << model.index(row, column).data().toString();
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    // join puts breaks only between lines, so the last one is added here; a model without rows
    // gives its header line alone.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace stepatt
