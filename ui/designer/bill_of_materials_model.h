// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/bill_of_materials.h"

#include <QAbstractTableModel>
#include <QLocale>

namespace stepatt {

// The parts list: each distinct value as a builder buys it, how many one channel takes and
// how many the two channels take; values no shop sells are said to be so.
class BillOfMaterialsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Value, PerChannel, AllChannels, Note };
    static constexpr int kColumnCount = Note + 1;
    static constexpr int kSortRole = Qt::UserRole;

    explicit BillOfMaterialsModel(QObject* parent = nullptr);

    void setBill(const design::BillOfMaterials& bill);
    // The bill of the analysis's chain; false when it is the one shown already (the Monte
    // Carlo's figures, and most changes of the load, leave the parts as they were).
    bool setAnalysis(const design::DesignAnalysis& analysis);
    const design::BillOfMaterials& bill() const { return m_bill; }
    void setLocale(const QLocale& locale);

    // "E24, 1 % tolerance: 24 resistors per channel, 48 for two channels"
    QString caption() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    design::BillOfMaterials m_bill;
    QLocale m_locale;
};

} // namespace stepatt
