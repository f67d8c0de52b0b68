// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/bill_of_materials.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPalette>

namespace stepatt {

// The order list: each distinct value as a builder buys it, how many one channel takes, how
// many the two channels take and how many to buy, then the switch or the relays (the lines of
// design::orderLines); values no shop sells are said to be so, and why, in the palette's
// problem colour.
class BillOfMaterialsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Item, Value, PerChannel, AllChannels, ToBuy, Note };
    static constexpr int kColumnCount = Note + 1;
    static constexpr int kSortRole = Qt::UserRole;

    explicit BillOfMaterialsModel(QObject* parent = nullptr);

    void setBill(const design::BillOfMaterials& bill);
    // The bill of the analysis's chain; false when it is the one shown already (the Monte
    // Carlo's figures, and most changes of the load, leave the parts as they were).
    bool setAnalysis(const design::DesignAnalysis& analysis);
    const design::BillOfMaterials& bill() const { return m_bill; }
    // The resistors bought for each one the build takes: 1, or more to match them.
    void setPartsPerPart(int partsPerPart);
    int partsPerPart() const { return m_partsPerPart; }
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
    void refreshLines();

    design::BillOfMaterials m_bill;
    int m_partsPerPart = 1;
    std::vector<design::OrderLine> m_lines;
    QLocale m_locale;
    QPalette m_palette;
};

} // namespace stepatt
