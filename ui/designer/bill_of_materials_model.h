// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/bill_of_materials.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPalette>

namespace stepatt {

// The parts list: each distinct value as a builder buys it, how many one channel takes and
// how many the two channels take; values no shop sells are said to be so, and why, in the
// palette's problem colour.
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
    void setPalette(const QPalette& palette);

    // "E24, 1 % tolerance: 24 resistors per channel, 48 for two channels", and how many of the
    // values cannot be bought.
    QString caption() const;
    // The switch the design needs (switchText), once it is worked out to its end; else empty.
    QString switchCaption() const;
    // "Switch: 24 positions, 1 pole per channel, 2 for two channels." or of relays, with what
    // the switch must do and the rule relays are switched by.
    static QString switchText(const design::SwitchNeed& need);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    design::BillOfMaterials m_bill;
    QLocale m_locale;
    QPalette m_palette;
};

} // namespace stepatt
