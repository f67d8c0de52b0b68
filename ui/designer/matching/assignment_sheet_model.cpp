// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/assignment_sheet_model.h"

#include "calc/design/value_text.h"
#include "ui/designer/document/matching_state.h"
#include "ui/designer/results/cell_text.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace stepatt {

namespace {

// Presents a made assignment as a flat, read-only table. setAssignment builds the rows: first
// those of the sheet, then the parts left over. A row holds indexes into the assignment's parts
// and positions, so m_rows and m_made are replaced together inside one model reset. data() sends
// rows with a measured part to partText and the others to levelText, and each of these relies on
// that choice when it dereferences the row's optional index.
constexpr int kMeasuredDigits = 6;
constexpr int kDbDecimals = 4;

} // namespace

AssignmentSheetModel::AssignmentSheetModel(QObject* parent)
    : QAbstractTableModel(parent), m_palette(QGuiApplication::palette()) {}

void AssignmentSheetModel::setAssignment(std::shared_ptr<const MadeAssignment> made) {
    // The same assignment again causes no reset, which would lose the view's selection.
    if (made == m_made) {
        return;
    }
    beginResetModel();
    m_made = std::move(made);
    m_rows.clear();
    // With no assignment the rows stay empty, so the cell functions, which dereference m_made, are
    // not reached.
    if (m_made) {
        m_rows = matching::sheetRows(*m_made->network, m_made->matching);
        std::ranges::copy(matching::leftOverRows(m_made->matching), std::back_inserter(m_rows));
    }
    endResetModel();
}

void AssignmentSheetModel::setLocale(const QLocale& locale) {
    m_locale = locale;
    // An empty table has no last row; index(-1, ...) would be invalid in the signal.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    }
}

void AssignmentSheetModel::setPalette(const QPalette& palette) {
    m_palette = palette;
    if (rowCount() > 0) {
        // Only the background comes from the palette, so the view need not ask for the texts
        // again.
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1),
                         {Qt::BackgroundRole});
    }
}

int AssignmentSheetModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows; only the root has them.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AssignmentSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString AssignmentSheetModel::decibels(long double db) const {
    // Tested first, as NaN and the infinities have no useful fixed-point text.
    if (std::isnan(db)) {
        return QStringLiteral("–");
    }
    if (std::isinf(db)) {
        return db < 0 ? QStringLiteral("−∞") : QStringLiteral("∞");
    }
    QLocale plain = m_locale;
    // Without group separators and with four decimals: in a locale with a decimal point, 1234.5
    // shows as 1234.5000.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(static_cast<double>(db), 'f', kDbDecimals);
}

QString AssignmentSheetModel::partText(const matching::SheetRow& row, int column) const {
    const matching::MeasuredPart& measured = m_made->parts[*row.measured];
    // Needs row.measured to be set, which data() checks before calling.
    if (row.leftOver()) {
        // Left-over parts are handled before row.part is read. They show their status in the role
        // column, and their part column comes out empty through measuredText's default.
        if (column == Role) {
            return row.setAside ? tr("set aside") : tr("spare");
        }
        return measuredText(measured, column);
    }
    const network::Part& part = m_made->network->parts()[*row.part];
    switch (column) {
    case Part:
        return QString::fromStdString(part.name);
    case Role:
        return part.arm == network::Arm::Series ? tr("series") : tr("shunt");
    default:
        return measuredText(measured, column);
    }
}

QString AssignmentSheetModel::measuredText(const matching::MeasuredPart& measured,
                                           int column) const {
    // The builders of these texts take the decimal mark as UTF-8, so it is taken from the model's
    // locale at each call and follows setLocale.
    const std::string mark = m_locale.decimalPoint().toStdString();
    switch (column) {
    case Nominal:
        return QString::fromStdString(design::builderText(measured.nominalOhm, mark));
    case Label:
        return CellText::label(measured.label);
    case Line:
        return QString::number(measured.line);
    case Measured:
        return QString::fromStdString(
            design::resistanceText(measured.measuredOhm, kMeasuredDigits, mark));
    default:
        return {};
    }
}

QString AssignmentSheetModel::levelText(const matching::SheetRow& row, int column) const {
    // Reached only for rows without a measured part, which must carry a position.
    const matching::PositionMatch& position = m_made->matching.positions[*row.position];
    const auto channel = static_cast<std::size_t>(row.channel);
    switch (column) {
    case Level:
        return decibels(position.levelDb[channel]);
    case Mismatch:
        // Not indexed by channel, unlike level and deviation: the mismatch is one figure for the
        // position, so its rows for different channels show the same one.
        return decibels(position.mismatchDb);
    case Deviation:
        return decibels(position.deviationDb[channel]);
    default:
        return {};
    }
}

QVariant AssignmentSheetModel::data(const QModelIndex& index, int role) const {
    // The column needs no test here, since the functions below return an empty value for one they
    // do not know.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const matching::SheetRow& row = m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == Position) {
            // A part of every position, as the shunt's series resistor.
            return row.number       ? QString::number(*row.number)
                   : row.leftOver() ? QString()
                                    : tr("all");
        }
        if (column == Channel) {
            // Channels count from 0 inside and from 1 on screen, so channel 0 shows as 1. A
            // left-over part belongs to no channel and shows nothing.
            return row.leftOver() ? QVariant() : QVariant(row.channel + 1);
        }
        return row.measured ? partText(row, column) : levelText(row, column);
    case Qt::BackgroundRole:
        // Shades the rows that carry a position's levels, which sets them apart from the part
        // rows.
        return row.position ? QVariant(m_palette.color(QPalette::AlternateBase)) : QVariant();
    case Qt::TextAlignmentRole:
        // Words are aligned left; the other columns, numbers for the most part, go right so that
        // their digits line up.
        if (column == Part || column == Role || column == Label) {
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant AssignmentSheetModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        // The base class answers for row headers and for the other roles.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case Position:
        // The title depends on the assignment's network, and the reset in setAssignment makes the
        // view ask for it again. Without an assignment it is "Position".
        return m_made && m_made->network->positionName() == "code" ? tr("Code") : tr("Position");
    case Channel:
        return tr("Channel");
    case Part:
        return tr("Part");
    case Role:
        return tr("Role");
    case Nominal:
        return tr("Nominal");
    case Label:
        return tr("Label");
    case Line:
        return tr("Line");
    case Measured:
        return tr("Measured");
    case Level:
        // The line break puts the unit on a second line, which keeps the column narrow.
        return tr("Level\ndB");
    case Mismatch:
        return tr("Mismatch\ndB");
    case Deviation:
        return tr("Deviation\ndB");
    default:
        return {};
    }
}

} // namespace stepatt
