// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPalette>

namespace stepatt {

// The designer's table: one row per position, from 1 at the ground end. Resistances read as a
// parts list writes them, in the locale's decimal mark; the sort role gives every column's
// value as a number. With a tolerance four columns follow: the worst case low and high, the
// spread and the match, the last two once the Monte Carlo has come in. The deviation and match
// columns show their size as colour as well (full at kDeviationFullScaleDb and
// kMatchFullScaleDb), in colours taken from the palette given. A standard value no shop sells
// is marked (kUnbuyableMark), in the palette's problem colours, with why in its tooltip.
class DesignTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Position,
        Desired,
        Standard,
        Error,
        Target,
        Actual,
        Deviation,
        Output,
        Input,
        WorstLow,
        WorstHigh,
        Spread,
        Match,
    };
    static constexpr int kColumnsWithoutTolerance = Input + 1;
    static constexpr int kColumnsWithTolerance = Match + 1;
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr double kDeviationFullScaleDb = 0.5;
    static constexpr double kMatchFullScaleDb = 0.2;
    static constexpr QStringView kUnbuyableMark = u" ⚠";

    explicit DesignTableModel(QObject* parent = nullptr);

    // Shows `analysis`, whose Monte Carlo could not run when `matchingProblem` says why. Rows
    // and columns are only reset when their number changes, so the view keeps its scroll
    // position and selection while the user edits.
    void setAnalysis(const design::DesignAnalysis& analysis,
                     const QString& matchingProblem = QString());
    const design::DesignAnalysis& analysis() const { return m_analysis; }

    void setLocale(const QLocale& locale);
    void setPalette(const QPalette& palette);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString text(const design::PositionRow& row, int column) const;
    QVariant number(const design::PositionRow& row, int column) const;
    QVariant colours(const design::PositionRow& row, int column, int role) const;
    QString decibels(long double value) const;
    const design::UnbuyablePart* unbuyable(const design::PositionRow& row) const;
    void findUnbuyable();

    design::DesignAnalysis m_analysis;
    std::vector<const design::UnbuyablePart*> m_unbuyable; // by row, null for a part one can buy
    QString m_matchingProblem;
    QLocale m_locale;
    QPalette m_palette;
};

} // namespace stepatt
