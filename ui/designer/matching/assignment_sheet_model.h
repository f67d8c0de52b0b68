// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/match_sheet.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPalette>
#include <memory>
#include <vector>

namespace stepatt {

struct MadeAssignment;

// The assignment sheet a builder takes to the bench, a row per line of the report tool's sheet
// (sheetRows()): by position, first each channel's parts with the measured part assigned to each
// (its label, its line in the list and measured value), then each channel's level there, the
// mismatch between the channels and the channel's deviation from the target; last the parts
// left over (leftOverRows()), each a spare or set aside. Resistances in the locale's decimal
// mark; the levels' rows on the palette's alternate base, to tell them from the parts'.
class AssignmentSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Position,
        Channel,
        Part,
        Role,
        Nominal,
        Label,
        Line,
        Measured,
        Level,
        Mismatch,
        Deviation,
    };
    static constexpr int kColumnCount = Deviation + 1;

    explicit AssignmentSheetModel(QObject* parent = nullptr);

    // Shows the sheet of `made`; none: an empty sheet.
    void setAssignment(std::shared_ptr<const MadeAssignment> made);
    const MadeAssignment* assignment() const { return m_made.get(); }
    void setLocale(const QLocale& locale);
    void setPalette(const QPalette& palette);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString partText(const matching::SheetRow& row, int column) const;
    QString measuredText(const matching::MeasuredPart& measured, int column) const;
    QString levelText(const matching::SheetRow& row, int column) const;
    QString decibels(long double db) const;

    std::shared_ptr<const MadeAssignment> m_made;
    std::vector<matching::SheetRow> m_rows;
    QLocale m_locale;
    QPalette m_palette;
};

} // namespace stepatt
