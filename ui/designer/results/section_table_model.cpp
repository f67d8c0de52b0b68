// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/section_table_model.h"

#include "ui/designer/palette_colours.h"

#include <QBrush>
#include <QGuiApplication>
#include <limits>

namespace stepatt {

namespace {

// Holds a copy of the analysis's sections as rows and serves them to a view as text, sort values
// and problem colours. setAnalysis replaces the rows, while setLocale and setPalette keep them and
// only announce that cells look different. data() finds the part behind a cell through partOf,
// which text and sortValue use as well, so a cell without a part is blank and has no sort value.
// The termination is an ordinary row that lacks a dB value and a series part.
constexpr int kDbDecimals = 2;
constexpr int kPercentDecimals = 2;

// Relies on the three series columns standing next to each other in the enum, from SeriesIdeal to
// SeriesError.
bool isSeriesColumn(int column) {
    return column >= SectionTableModel::SeriesIdeal && column <= SectionTableModel::SeriesError;
}

} // namespace

SectionTableModel::SectionTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_palette(QGuiApplication::palette()) {}

// The new rows are built aside, so that the old count can still be compared and beginResetModel
// called before m_rows changes. With the same number of rows only dataChanged is sent, which lets
// a view keep its selection and scroll position through an edit.
void SectionTableModel::setAnalysis(const design::DesignAnalysis& analysis) {
    std::vector<Row> rows;
    for (const design::SectionRow& section : analysis.sections) {
        rows.push_back(
            {QString::number(section.section), section.db, section.series, section.shunt});
    }
    if (analysis.termination) {
        // The termination resistor takes the shunt's place, so its values appear in the shunt
        // columns.
        rows.push_back({tr("Rt"), std::nullopt, std::nullopt, *analysis.termination});
    }
    const bool reshaped = rows.size() != m_rows.size();
    if (reshaped) {
        beginResetModel();
    }
    m_rows = std::move(rows);
    if (reshaped) {
        endResetModel();
    } else if (!m_rows.empty()) {
        // An empty table has no first or last cell to name, hence the test for rows before this
        // signal.
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    }
}

void SectionTableModel::setLocale(const QLocale& locale) {
    m_text = CellText(locale);
    if (!m_rows.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    }
}

void SectionTableModel::setPalette(const QPalette& palette) {
    m_palette = palette;
    if (!m_rows.empty()) {
        // Naming the two colour roles tells views that texts and sizes are unchanged.
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
    }
}

int SectionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SectionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

// The pointer leads into `row` itself and holds only as long as that row does; setAnalysis
// replaces them all. It is null for the section and dB columns and for the termination's series
// columns.
const design::SectionPart* SectionTableModel::partOf(const Row& row, int column) const {
    if (column == Section || column == Db) {
        return nullptr;
    }
    if (isSeriesColumn(column)) {
        return row.series ? &*row.series : nullptr;
    }
    return &row.shunt;
}

QString SectionTableModel::text(const Row& row, int column) const {
    if (column == Section) {
        return row.name;
    }
    if (column == Db) {
        return row.db ? m_text.fixed(*row.db, kDbDecimals) : QString();
    }
    const design::SectionPart* part = partOf(row, column);
    if (!part) {
        return {};
    }
    switch (column) {
    case SeriesIdeal:
    case ShuntIdeal:
        return m_text.resistance(part->part.desiredOhm);
    case SeriesStandard:
    case ShuntStandard:
        return m_text.standard(part->part, part->fault);
    default:
        // Section and dB have returned above, so only the two error columns get here.
        return m_text.fixed(part->part.errorPercent, kPercentDecimals);
    }
}

// The section column sorts by place in m_rows, because as text "10" would come before "2". The
// place is found by pointer arithmetic, so `row` must be an element of m_rows and never a copy. A
// missing dB value is what marks the termination.
QVariant SectionTableModel::sortValue(const Row& row, int column) const {
    if (column == Section) {
        // The termination after every section.
        return row.db ? QVariant(static_cast<int>(&row - m_rows.data()))
                      : QVariant(std::numeric_limits<int>::max());
    }
    if (column == Db) {
        return row.db ? QVariant(static_cast<double>(*row.db)) : QVariant();
    }
    const design::SectionPart* part = partOf(row, column);
    if (!part) {
        return {};
    }
    switch (column) {
    case SeriesIdeal:
    case ShuntIdeal:
        return static_cast<double>(part->part.desiredOhm);
    case SeriesStandard:
    case ShuntStandard:
        return static_cast<double>(part->part.standardOhm);
    default:
        return static_cast<double>(part->part.errorPercent);
    }
}

QVariant SectionTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const design::SectionPart* part = partOf(row, column);
    // The fault belongs to the part, but only its standard value is marked; ideal and error stay
    // plain. When this is true `part` and its fault exist, which the tooltip below relies on.
    const bool unbuyable =
        part && part->fault && (column == SeriesStandard || column == ShuntStandard);
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case kSortRole:
        return sortValue(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // An invalid QVariant leaves the view to its usual colour.
        return unbuyable ? QVariant(QBrush(problemFieldBase(m_palette))) : QVariant();
    case Qt::ForegroundRole:
        return unbuyable ? QVariant(problemTextColour(m_palette)) : QVariant();
    case Qt::ToolTipRole:
        return unbuyable ? QVariant(CellText::unbuyableTip(*part->fault)) : QVariant();
    default:
        return {};
    }
}

QVariant SectionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles go to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case Section:
        return tr("Section\nfrom the input");
    case Db:
        return tr("dB");
    case SeriesIdeal:
        return tr("Rs\nideal");
    case SeriesStandard:
        return tr("Rs\nstandard");
    case SeriesError:
        return tr("Rs error\n%");
    case ShuntIdeal:
        return tr("Rp\nideal");
    case ShuntStandard:
        return tr("Rp\nstandard");
    case ShuntError:
        return tr("Rp error\n%");
    default:
        return {};
    }
}

} // namespace stepatt
