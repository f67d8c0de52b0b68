// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"
#include "ui/designer/results/cell_text.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace stepatt {

// What a cell of the table of positions is made from.
struct PositionCell {
    const design::PositionRow& row;
    const CellText& text;
    bool matchingFailed = false; // the Monte Carlo could not run
};

// One column of the table of positions, the column of one figure (design::Figure): its header,
// its cells' text and sort value, and what its cells show as colour: their size (0 the plain
// base, 1 the full warning tint) or a problem, with why in the tooltip. The table's columns are
// the figures the analysis lists, each from this table; nothing in it asks for the kind.
struct PositionColumn {
    design::Figure figure;
    // The header, a unit on a second line; for the position's own column, `positionName`
    // ("position", "code") starts it.
    QString (*header)(const QString& positionName);
    QString (*text)(const PositionCell& cell);
    QVariant (*sortValue)(const design::PositionRow& row);
    std::optional<double> (*size)(const design::PositionRow& row) = nullptr;
    // Why the cell shows a problem (a part no shop sells, a level that does not fall); empty
    // for none.
    QString (*problem)(const design::PositionRow& row) = nullptr;
    bool fromMonteCarlo = false; // its figures come in with the Monte Carlo
    // The cell's text on the lines the table shows it on, where these are more than the one of
    // `text` (a two-part value); empty for a cell of one line.
    QString (*lines)(const PositionCell& cell) = nullptr;
};

inline constexpr double kDeviationFullScaleDb = 0.5;
inline constexpr double kMatchFullScaleDb = 0.2;

const PositionColumn& positionColumn(design::Figure figure);

} // namespace stepatt
