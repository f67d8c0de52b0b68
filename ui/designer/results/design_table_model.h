// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"
#include "ui/designer/results/cell_text.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPalette>

namespace stepatt {

struct PositionColumn;

// The designer's table: one row per position (per code of a relay), from 1 at the most
// attenuation, one column per figure the analysis lists (design::Figure, made by
// positionColumn()). Resistances read as a parts list writes them, in the locale's decimal mark;
// the sort role gives every column's value as a number. With a tolerance the worst case low and
// high, the spread and the match come last, the last two once the Monte Carlo has come in. The
// deviation and match columns show their size as colour as well (full at kDeviationFullScaleDb
// and kMatchFullScaleDb), in colours taken from the palette given. A part no shop sells, and a
// level that does not fall, are marked in the palette's problem colours, with why in the
// tooltip.
class DesignTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr QStringView kUnbuyableMark = CellText::kProblemMark;

    explicit DesignTableModel(QObject* parent = nullptr);

    // Shows `analysis`, whose Monte Carlo could not run when `matchingProblem` says why. Rows
    // and columns are only reset when they change, so the view keeps its scroll position and
    // selection while the user edits.
    void setAnalysis(const design::DesignAnalysis& analysis,
                     const QString& matchingProblem = QString());
    const design::DesignAnalysis& analysis() const { return m_analysis; }

    // How many lines of text the tallest row holds: 3 where a value is two parts (its parts
    // and their result) and the tolerance's columns stand beside it, else 1.
    int linesPerRow() const;

    // The column of `figure`; -1 when the table does not show it.
    int columnOf(design::Figure figure) const;
    design::Figure figureOf(int column) const;

    void setLocale(const QLocale& locale);
    void setPalette(const QPalette& palette);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant colours(const PositionColumn& column, const design::PositionRow& row, int role) const;
    QVariant toolTip(const PositionColumn& column, const design::PositionRow& row) const;
    void refreshAll(const QList<int>& roles = {});

    design::DesignAnalysis m_analysis;
    QString m_matchingProblem;
    CellText m_text;
    QPalette m_palette;
};

} // namespace stepatt
