// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"
#include "ui/designer/results/cell_text.h"

#include <QAbstractTableModel>
#include <QPalette>

namespace stepatt {

// A relay attenuator's sections, one row each from the input end (the finest first, the
// coarsest at the load end), and the termination Rt across the output in the last row: each
// section's attenuation, and of its series and shunt resistors the ideal and the standard value
// and the standard's error. Empty for the other kinds. A part no shop sells is marked, in the
// palette's problem colours, with why in its tooltip.
class SectionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Section,
        Db,
        SeriesIdeal,
        SeriesStandard,
        SeriesError,
        ShuntIdeal,
        ShuntStandard,
        ShuntError,
    };
    static constexpr int kColumnCount = ShuntError + 1;
    static constexpr int kSortRole = Qt::UserRole;

    explicit SectionTableModel(QObject* parent = nullptr);

    void setAnalysis(const design::DesignAnalysis& analysis);
    void setLocale(const QLocale& locale);
    void setPalette(const QPalette& palette);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The row's series and shunt part; the termination has no series part and no dB.
    struct Row {
        QString name;
        std::optional<long double> db;
        std::optional<design::SectionPart> series;
        design::SectionPart shunt;
    };

    QString text(const Row& row, int column) const;
    QVariant sortValue(const Row& row, int column) const;
    const design::SectionPart* partOf(const Row& row, int column) const;

    std::vector<Row> m_rows;
    CellText m_text;
    QPalette m_palette;
};

} // namespace stepatt
