// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/check_sheet_model.h"

#include "calc/design/value_text.h"

#include <utility>

namespace stepatt {

namespace {

// The box a builder ticks once the reading is within its band.
const QString kTickBox = QStringLiteral("\u2610");

} // namespace

CheckSheetModel::CheckSheetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Resets the whole model, since a new sheet may have another number of rows. The assignment has to
// stand between the two reset calls, so that views drop their old indexes before the readings
// change.
void CheckSheetModel::setSheet(design::CheckSheet sheet) {
    beginResetModel();
    m_sheet = std::move(sheet);
    endResetModel();
}

void CheckSheetModel::setLocale(const QLocale& locale) {
    m_locale = locale;
    // An empty sheet has no cell to name: index(0, 0) and the index of row -1 would both be
    // invalid. With no roles given, dataChanged covers them all, so the views fetch every cell's
    // text again.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    }
}

int CheckSheetModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children in a table, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_sheet.readings.size());
}

int CheckSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString CheckSheetModel::ohms(const std::optional<long double>& ohm) const {
    // An absent resistance means that no path joins the two points, which is different from 0
    // ohms.
    if (!ohm) {
        return tr("open");
    }
    return QString::fromStdString(
        design::resistanceText(*ohm, kSignificantDigits, m_locale.decimalPoint().toStdString()));
}

// "input–ground" for the terminals; a part's lugs as they stand ("R3: lug 3-lug 2").
QString CheckSheetModel::between(const design::CheckReading& reading) const {
    // The fixed keys are matched exactly and translated; any other text, such as a pair of lugs,
    // passes through unchanged.
    if (reading.between == "in-gnd") {
        return tr("input–ground");
    }
    if (reading.between == "out-gnd") {
        return tr("output–ground");
    }
    if (reading.between == "in-out") {
        return tr("input–output");
    }
    return QString::fromStdString(reading.between);
}

QVariant CheckSheetModel::data(const QModelIndex& index, int role) const {
    // Guards the access to the readings below; an unknown column needs no check, as it ends in a
    // default branch or gets no text.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const design::CheckReading& reading = m_sheet.readings[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Setting:
            return QString::fromStdString(reading.setting);
        case Between:
            return between(reading);
        case Expected:
            return ohms(reading.expectedOhm);
        case Low:
            return ohms(reading.lowOhm);
        case High:
            return ohms(reading.highOhm);
        case Checked:
            return kTickBox;
        default:
            return {};
        }
    }
    // Relies on the order of Column: the four from Expected on are aligned here, Setting and
    // Between keep the view's default. A new text column therefore belongs before Expected.
    if (role == Qt::TextAlignmentRole && index.column() >= Expected) {
        return QVariant::fromValue((index.column() == Checked ? Qt::AlignHCenter : Qt::AlignRight) |
                                   Qt::AlignVCenter);
    }
    return {};
}

QVariant CheckSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The base class numbers the rows from 1 in the vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case Setting:
        return tr("Set to");
    case Between:
        return tr("Between");
    case Expected:
        return tr("Expected");
    case Low:
        return tr("At least");
    case High:
        return tr("At most");
    case Checked:
        return tr("Read");
    default:
        return {};
    }
}

} // namespace stepatt
