// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/design_table_model.h"

#include "ui/designer/palette_colours.h"
#include "ui/designer/results/plain_text_delegate.h"
#include "ui/designer/results/position_columns.h"

#include <QBrush>
#include <QGuiApplication>
#include <algorithm>

namespace stepatt {

// Serves one design analysis to a Qt view. setAnalysis() keeps a copy and tells the view to start
// over or only to fetch its cells again; data() then finds the row in m_analysis.rows and the
// column's figure in m_analysis.figures, and lets the PositionColumn of that figure supply text,
// sort value, problem and size. Cell text also depends on m_text, colours on m_palette and
// tooltips on m_matchingProblem, so a change to one of these has to be followed by dataChanged or
// a reset.
DesignTableModel::DesignTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_palette(QGuiApplication::palette()) {}

void DesignTableModel::setAnalysis(const design::DesignAnalysis& analysis,
                                   const QString& matchingProblem) {
    // Stored before any signal goes out, because views may call data() as soon as one arrives.
    m_matchingProblem = matchingProblem;
    // Compared while m_analysis still holds the old analysis. Going from 24 rows to 24 with other
    // values only refreshes the cells, 24 to 25 resets. The position name counts as well because
    // it is part of the header, which dataChanged does not cover.
    const bool reshaped = analysis.rows.size() != m_analysis.rows.size() ||
                          analysis.figures != m_analysis.figures ||
                          analysis.positionName != m_analysis.positionName;
    if (reshaped) {
        // Has to come before the assignment, and endResetModel() after it, so that no view uses
        // old indexes on the new rows.
        beginResetModel();
    }
    m_analysis = analysis;
    if (reshaped) {
        endResetModel();
    } else {
        refreshAll();
    }
}

// One line of "A ∥ B = C" fits beside every other figure but the tolerance's four; with those a
// pair is written out as a sum on three lines, so that its column is only as wide as a value.
int DesignTableModel::linesPerRow() const {
    const bool pairs = std::ranges::any_of(m_analysis.rows, [](const design::PositionRow& row) {
        return row.standardPair || row.seriesPair || row.shuntPair;
    });
    // Tests whether a tolerance is given, not its size, so a tolerance of 0 counts too.
    return pairs && m_analysis.design.tolerancePercent ? 3 : 1;
}

int DesignTableModel::columnOf(design::Figure figure) const {
    // A figure's place in the list is its column number, so the list also sets the order of the
    // columns.
    const auto found = std::ranges::find(m_analysis.figures, figure);
    return found == m_analysis.figures.end() ? -1
                                             : static_cast<int>(found - m_analysis.figures.begin());
}

design::Figure DesignTableModel::figureOf(int column) const {
    // Throws std::out_of_range outside the list. The -1 of columnOf() becomes a huge index in the
    // cast, so callers have to test for it first.
    return m_analysis.figures.at(static_cast<std::size_t>(column));
}

void DesignTableModel::refreshAll(const QList<int>& roles) {
    // Without rows or columns there is no valid corner index to send.
    if (rowCount() > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), roles);
    }
}

void DesignTableModel::setLocale(const QLocale& locale) {
    m_text = CellText(locale);
    refreshAll();
}

void DesignTableModel::setPalette(const QPalette& palette) {
    m_palette = palette;
    // A palette changes no text, so the views need not fetch any again.
    refreshAll({Qt::BackgroundRole, Qt::ForegroundRole});
}

int DesignTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_analysis.rows.size());
}

int DesignTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_analysis.figures.size());
}

QVariant DesignTableModel::data(const QModelIndex& index, int role) const {
    // The column is checked as well as the row, since figureOf() would throw on one past the end.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const design::PositionRow& row = m_analysis.rows[static_cast<std::size_t>(index.row())];
    const PositionColumn& column = positionColumn(figureOf(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        return column.text({row, m_text, !m_matchingProblem.isEmpty()});
    case kSortRole:
        return column.sortValue(row);
    case PlainTextDelegate::kLinesRole: {
        // Only columns that have a form in lines give one, and only while the rows are three lines
        // high; otherwise the role stays unset.
        const QString lines =
            column.lines && linesPerRow() > 1 ? column.lines({row, m_text}) : QString();
        return lines.isEmpty() ? QVariant() : QVariant(lines);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        return colours(column, row, role);
    case Qt::ToolTipRole:
        return toolTip(column, row);
    default:
        return {};
    }
}

QVariant DesignTableModel::toolTip(const PositionColumn& column,
                                   const design::PositionRow& row) const {
    // Comes before the column's own problem: while the match is absent, the tooltip says whether
    // to wait or why none will come.
    if (column.fromMonteCarlo && !row.matching) {
        return m_matchingProblem.isEmpty()
                   ? tr("The Monte Carlo is running")
                   : tr("The Monte Carlo could not run: %1").arg(m_matchingProblem);
    }
    if (column.problem) {
        if (const QString problem = column.problem(row); !problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

QVariant DesignTableModel::colours(const PositionColumn& column, const design::PositionRow& row,
                                   int role) const {
    // A problem wins over the shade of size, so a marked cell keeps its warning colours however
    // large its figure is.
    if (column.problem && !column.problem(row).isEmpty()) {
        return role == Qt::BackgroundRole ? QVariant(QBrush(problemFieldBase(m_palette)))
                                          : QVariant(problemTextColour(m_palette));
    }
    // A column without a size function and a row without a size end the same way, in the view's
    // default colours.
    const std::optional<double> size = column.size ? column.size(row) : std::nullopt;
    if (!size) {
        return {};
    }
    const CellColours cell = sizeColours(*size, m_palette);
    return role == Qt::BackgroundRole ? QVariant(QBrush(cell.background)) : QVariant(cell.text);
}

QVariant DesignTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The range check keeps figureOf() from throwing when a view asks for a section that is not
    // there.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // Two lines where a unit follows the name, so that the columns stay as narrow as their
    // figures.
    return positionColumn(figureOf(section))
        .header(QString::fromStdString(m_analysis.positionName));
}

} // namespace stepatt
