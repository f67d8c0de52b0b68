// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/check_sheet.h"

#include <QAbstractTableModel>
#include <QLocale>

namespace stepatt {

// The ohmmeter's check sheet a builder ticks off at the bench, a row per reading of
// design::checkSheet: how the attenuator is set, between which terminals or lugs, the reading
// with the standard values and its band, and an empty box to tick. Resistances to four digits
// in the locale's decimal mark; "open" where no path joins the two.
class CheckSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Setting, Between, Expected, Low, High, Checked };
    static constexpr int kColumnCount = Checked + 1;
    static constexpr int kSignificantDigits = 4;

    explicit CheckSheetModel(QObject* parent = nullptr);

    void setSheet(design::CheckSheet sheet);
    const design::CheckSheet& sheet() const { return m_sheet; }
    void setLocale(const QLocale& locale);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString ohms(const std::optional<long double>& ohm) const;
    QString between(const design::CheckReading& reading) const;

    design::CheckSheet m_sheet;
    QLocale m_locale;
};

} // namespace stepatt
