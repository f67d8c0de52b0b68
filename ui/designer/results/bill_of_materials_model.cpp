// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/bill_of_materials_model.h"

#include "calc/design/field_text.h"
#include "calc/design/value_text.h"
#include "ui/designer/palette_colours.h"

#include <QGuiApplication>
#include <algorithm>
#include <limits>

namespace stepatt {

// Presents a bill of materials as the rows of an order list, with captions to go above it. m_lines
// is derived from m_bill and m_partsPerPart, so a change of either has to recompute it and notify
// the views. Rows and m_bill.lines share their numbering from 0: a row within the bill's lines is
// a resistor, a later one the switch or a relay line. Locale and palette affect only how cells
// look, so their setters leave the lines alone.
BillOfMaterialsModel::BillOfMaterialsModel(QObject* parent)
    : QAbstractTableModel(parent), m_palette(QGuiApplication::palette()) {}

void BillOfMaterialsModel::setBill(const design::BillOfMaterials& bill) {
    // Counted ahead of any change, because beginResetModel() has to be called while the old rows
    // are still in place.
    const std::size_t rows = design::orderLines(bill, m_partsPerPart).size();
    const bool reshaped = rows != m_lines.size();
    // A reset makes views drop their selection and scroll position, so it is kept for a changed
    // row count; otherwise the cells are refreshed in place.
    if (reshaped) {
        beginResetModel();
    }
    m_bill = bill;
    m_lines = design::orderLines(m_bill, m_partsPerPart);
    if (reshaped) {
        endResetModel();
    } else {
        refreshLines();
    }
}

void BillOfMaterialsModel::setPartsPerPart(int partsPerPart) {
    if (partsPerPart == m_partsPerPart) {
        return;
    }
    m_partsPerPart = partsPerPart;
    // No reset is announced here, so this relies on the number of order lines not depending on
    // partsPerPart.
    m_lines = design::orderLines(m_bill, m_partsPerPart);
    refreshLines();
}

void BillOfMaterialsModel::refreshLines() {
    // An empty model has no last cell to name: rowCount() - 1 would be -1.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    }
}

bool BillOfMaterialsModel::setAnalysis(const design::DesignAnalysis& analysis) {
    design::BillOfMaterials bill = design::billOfMaterials(analysis);
    if (bill == m_bill) {
        return false;
    }
    setBill(bill);
    return true;
}

void BillOfMaterialsModel::setLocale(const QLocale& locale) {
    m_locale = locale;
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
    }
}

void BillOfMaterialsModel::setPalette(const QPalette& palette) {
    m_palette = palette;
    if (rowCount() > 0) {
        // Only the text colour depends on the palette, so views are told of that role alone.
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1),
                         {Qt::ForegroundRole});
    }
}

QString BillOfMaterialsModel::caption() const {
    const std::string mark = m_locale.decimalPoint().toStdString();
    const QString tolerance =
        m_bill.tolerancePercent
            ? tr("%1 % tolerance")
                  .arg(QString::fromStdString(design::decimalText(*m_bill.tolerancePercent, mark)))
            : tr("no tolerance given");
    // A chain has two resistors at least, so the counts are always plural.
    QString caption = tr("%1, %2: %3 resistors per channel, %4 for two channels")
                          .arg(QString::fromStdString(m_bill.series), tolerance)
                          .arg(m_bill.partsPerChannel)
                          .arg(m_bill.partsPerChannel * design::kChannels);
    // Counts lines of the bill, not pieces: a value used four times in a channel adds one.
    const auto unbuyable = std::ranges::count_if(
        m_bill.lines, [](const design::BomLine& line) { return line.fault.has_value(); });
    if (unbuyable > 0) {
        caption += tr("; %n of the values cannot be bought", "", int(unbuyable));
    }
    return caption;
}

QString BillOfMaterialsModel::switchCaption() const {
    return m_bill.switchNeed ? switchText(*m_bill.switchNeed) : QString();
}

QString BillOfMaterialsModel::switchText(const design::SwitchNeed& need) {
    // No translation is loaded: the English plurals are chosen here.
    const auto counted = [](int count, const QString& one, const QString& many) {
        // The singular text has no %1, so arg() is called on the plural alone.
        return count == 1 ? one : many.arg(count);
    };
    QString text;
    // With relays, their number is all that is given; positions and poles are told only for a
    // switch.
    if (need.relays > 0) {
        text = counted(need.relays, tr("Switch: 1 relay."), tr("Switch: %1 relays."));
    } else {
        const int poles = need.polesPerChannel;
        // Each arg() fills the lowest marker left, so the calls have to stay in the order of %1,
        // %2, %3.
        text = tr("Switch: %1 positions, %2, %3 for two channels.")
                   .arg(need.positions)
                   .arg(counted(poles, tr("1 pole per channel"), tr("%1 poles per channel")))
                   .arg(poles * design::kChannels);
    }
    for (const std::string& sentence : {need.note, need.rule}) {
        // An empty sentence is skipped together with its leading space.
        if (!sentence.empty()) {
            text += QLatin1Char(' ') + QString::fromStdString(sentence);
        }
    }
    return text;
}

int BillOfMaterialsModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int BillOfMaterialsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant BillOfMaterialsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const design::OrderLine& line = m_lines[row];
    // The resistors come first, a line of the bill each; the switch or the relays after them.
    const design::BomLine* resistor = row < m_bill.lines.size() ? &m_bill.lines[row] : nullptr;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Item:
            return QString::fromStdString(line.item);
        case Value:
            // A resistor's value is written anew from its ohms with the locale's decimal mark;
            // other rows show the order line's own text.
            return resistor ? QString::fromStdString(design::builderText(
                                  resistor->valueOhm, m_locale.decimalPoint().toStdString()))
                            : QString::fromStdString(line.value);
        case PerChannel:
            // A line without a count per channel leaves the cell blank, and sorts as 0 below.
            return line.perChannel ? QVariant(*line.perChannel) : QVariant();
        case AllChannels:
            return line.allChannels;
        case ToBuy:
            return line.toBuy;
        case Note:
            return QString::fromStdString(line.note);
        default:
            return {};
        }
    }
    // Sorting uses numbers rather than the shown texts, since as text "100" would come before
    // "47".
    if (role == kSortRole) {
        switch (index.column()) {
        case Value:
            // The switch or the relays after every value.
            return resistor ? static_cast<double>(resistor->valueOhm)
                            : std::numeric_limits<double>::infinity();
        case PerChannel:
            return line.perChannel.value_or(0);
        case AllChannels:
            return line.allChannels;
        case ToBuy:
            return line.toBuy;
        default:
            // Item and Note have no number behind them and sort by their shown text.
            return data(index, Qt::DisplayRole);
        }
    }
    if (role == Qt::ForegroundRole && resistor && !resistor->standard &&
        (index.column() == Value || index.column() == Note)) {
        return problemTextColour(m_palette);
    }
    // Item and Note hold prose and keep the view's default alignment; the other columns are set
    // right so that figures line up.
    if (role == Qt::TextAlignmentRole && index.column() != Note && index.column() != Item) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant BillOfMaterialsModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        // The base class supplies the row numbers, counted from 1, and its defaults for other
        // roles.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case Item:
        return tr("Item");
    case Value:
        return tr("Value");
    case PerChannel:
        return tr("Per channel");
    case AllChannels:
        return tr("Two channels");
    case ToBuy:
        return tr("To buy");
    case Note:
        return tr("Note");
    default:
        return {};
    }
}

} // namespace stepatt
