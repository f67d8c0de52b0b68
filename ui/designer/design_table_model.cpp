// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/design_table_model.h"

#include "calc/design/value_text.h"
#include "ui/designer/palette_colours.h"

#include <QBrush>
#include <QGuiApplication>
#include <cmath>

namespace stepatt {

namespace {

// Turns one stored design analysis into the cell texts, sort values, colours and tooltips that a
// table view asks for. setAnalysis copies the analysis in and looks up its unbuyable parts; from
// then on data() passes a request by its role to text(), number() or colours(), which all read the
// same stored rows. The locale and the palette are kept beside the analysis, so a change of either
// only announces changed cells and computes nothing anew.
constexpr int kValueDigits = 4; // of desired values and impedances
constexpr int kPercentDecimals = 2;
constexpr int kDbDecimals = 3;
// Stands in the spread and match cells as long as no Monte Carlo result has come in and no problem
// is known.
const QString kPending = QStringLiteral("…");
// Of a chain that could not be finished, or a Monte Carlo that could not run.
const QString kNoValue = QStringLiteral("—");

} // namespace

DesignTableModel::DesignTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_palette(QGuiApplication::palette()) {
    // Goes through the setter so that the default locale loses its group separators too. The model
    // has no rows yet, so no signal goes out.
    setLocale(QLocale());
}

void DesignTableModel::setAnalysis(const design::DesignAnalysis& analysis,
                                   const QString& matchingProblem) {
    // Set before any signal, because a view may ask for cells as soon as it is told of a change,
    // and the text and tooltip of an empty spread or match cell depend on this.
    m_matchingProblem = matchingProblem;
    // A tolerance that appears or goes changes the columns from 9 to 13 or back, so it counts as a
    // new shape just as another number of rows does. Going from 1 % to 2 % keeps the shape.
    const bool reshaped = analysis.rows.size() != m_analysis.rows.size() ||
                          analysis.design.tolerancePercent.has_value() !=
                              m_analysis.design.tolerancePercent.has_value();
    if (reshaped) {
        beginResetModel();
    }
    m_analysis = analysis;
    // Has to follow the assignment directly: m_unbuyable holds pointers into m_analysis, and those
    // of the previous analysis no longer hold once it is overwritten.
    findUnbuyable();
    if (reshaped) {
        endResetModel();
    } else if (!m_analysis.rows.empty()) {
        // An empty table has no corner cells to name, hence the test for rows before this.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void DesignTableModel::setLocale(const QLocale& locale) {
    m_locale = locale;
    // Set again for each locale given, as the option belongs to the locale object: 1234.5 is
    // written without a separator after the 1.
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void DesignTableModel::setPalette(const QPalette& palette) {
    m_palette = palette;
    if (rowCount() > 0) {
        // Naming the two colour roles tells the view that texts and sort values are unchanged.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
    }
}

int DesignTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and a cell has no rows beneath it.
    return parent.isValid() ? 0 : static_cast<int>(m_analysis.rows.size());
}

int DesignTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return m_analysis.design.tolerancePercent ? kColumnsWithTolerance : kColumnsWithoutTolerance;
}

QVariant DesignTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const design::PositionRow& row = m_analysis.rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    // A sorting proxy compares these numbers in place of the texts, so 470 Ω comes before 4.7 kΩ
    // and position 9 before position 10.
    case kSortRole:
        return number(row, index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        return colours(row, index.column(), role);
    case Qt::ToolTipRole:
        // An empty row.matching means either that the result is still to come or that there will
        // be none; only the problem text tells the two apart.
        if ((index.column() == Spread || index.column() == Match) && !row.matching) {
            return m_matchingProblem.isEmpty()
                       ? tr("The Monte Carlo is running")
                       : tr("The Monte Carlo could not run: %1").arg(m_matchingProblem);
        }
        if (const design::UnbuyablePart* part = unbuyable(row);
            part && index.column() == Standard) {
            // The length is passed along with the pointer, so the fault text need not end in a
            // null character.
            return tr("Cannot be bought: %1")
                .arg(QString::fromUtf8(design::faultText(part->fault).data(),
                                       qsizetype(design::faultText(part->fault).size())));
        }
        return {};
    default:
        return {};
    }
}

QString DesignTableModel::decibels(long double value) const {
    if (!std::isfinite(value)) {
        return kNoValue;
    }
    const QString text = m_locale.toString(static_cast<double>(value), 'f', kDbDecimals);
    // A value that rounds to zero reads as zero: "-0.000" would tell of a gain that is not there.
    const QString zero = m_locale.toString(0.0, 'f', kDbDecimals);
    // With three decimals -0.0004 is written "-0.000", equals the minus sign followed by "0.000",
    // and is shown as "0.000"; -0.0006 is written "-0.001" and stays. Taking sign and zero from
    // the same locale keeps the comparison right for other minus signs and decimal marks.
    return text == m_locale.negativeSign() + zero ? zero : text;
}

QString DesignTableModel::text(const design::PositionRow& row, int column) const {
    const std::string mark = m_locale.decimalPoint().toStdString();
    const auto resistance = [&mark](long double ohms) {
        if (!std::isfinite(ohms)) {
            return kNoValue;
        }
        return QString::fromStdString(design::resistanceText(ohms, kValueDigits, mark));
    };
    switch (column) {
    case Position:
        return QString::number(row.position);
    case Desired:
        return resistance(row.desiredOhm);
    case Standard:
        // The mark is added to the text alone, so the number that sorts this column is the same
        // with or without it.
        return QString::fromStdString(design::builderText(row.standardOhm, mark)) +
               (unbuyable(row) ? kUnbuyableMark.toString() : QString());
    case Error:
        return m_locale.toString(static_cast<double>(row.errorPercent), 'f', kPercentDecimals);
    case Target:
        return decibels(row.targetDb);
    case Actual:
        return decibels(row.actualDb);
    case Deviation:
        return decibels(row.deviationDb);
    case Output:
        return resistance(row.outputOhm);
    case Input:
        return resistance(row.inputOhm);
    case WorstLow:
        // Empty rather than a dash: a worst case that was not computed is no failure of the chain.
        return row.worstLowDb ? decibels(*row.worstLowDb) : QString();
    case WorstHigh:
        return row.worstHighDb ? decibels(*row.worstHighDb) : QString();
    case Spread:
    case Match:
        if (!row.matching) {
            return m_matchingProblem.isEmpty() ? kPending : kNoValue;
        }
        return decibels(column == Spread ? row.matching->spreadP95Db : row.matching->matchP95Db);
    default:
        return {};
    }
}

const design::UnbuyablePart* DesignTableModel::unbuyable(const design::PositionRow& row) const {
    // Positions count from 1 and the vector from 0. A position of 0 would wrap round to a huge
    // index and fail the bounds test, giving null.
    const auto index = static_cast<std::size_t>(row.position - 1);
    return index < m_unbuyable.size() ? m_unbuyable[index] : nullptr;
}

// Each row's part that cannot be bought, found once for every cell that asks.
void DesignTableModel::findUnbuyable() {
    // Clears every entry as well as fitting the size, so a part that can be bought again loses its
    // mark.
    m_unbuyable.assign(m_analysis.rows.size(), nullptr);
    for (const design::UnbuyablePart& part : m_analysis.summary.unbuyable.parts) {
        const auto index = static_cast<std::size_t>(part.position - 1);
        if (index < m_unbuyable.size()) {
            m_unbuyable[index] = &part;
        }
    }
}

QVariant DesignTableModel::number(const design::PositionRow& row, int column) const {
    // QVariant has no constructor for long double, so the values are narrowed to double.
    const auto value = [](long double v) { return QVariant(static_cast<double>(v)); };
    const auto optional = [&value](const std::optional<long double>& v) {
        return v ? value(*v) : QVariant();
    };
    switch (column) {
    case Position:
        return row.position;
    case Desired:
        return value(row.desiredOhm);
    case Standard:
        return value(row.standardOhm);
    case Error:
        return value(row.errorPercent);
    case Target:
        return value(row.targetDb);
    case Actual:
        return value(row.actualDb);
    case Deviation:
        return value(row.deviationDb);
    case Output:
        return value(row.outputOhm);
    case Input:
        return value(row.inputOhm);
    case WorstLow:
        return optional(row.worstLowDb);
    case WorstHigh:
        return optional(row.worstHighDb);
    case Spread:
        return row.matching ? value(row.matching->spreadP95Db) : QVariant();
    case Match:
        return row.matching ? value(row.matching->matchP95Db) : QVariant();
    default:
        return {};
    }
}

QVariant DesignTableModel::colours(const design::PositionRow& row, int column, int role) const {
    // Comes before the size colours and returns for both roles, so background and text are always
    // taken from the same pair.
    if (column == Standard && unbuyable(row)) {
        return role == Qt::BackgroundRole ? QVariant(QBrush(problemFieldBase(m_palette)))
                                          : QVariant(problemTextColour(m_palette));
    }
    double fraction = 0;
    if (column == Deviation) {
        // The sign is dropped, as only the size is coloured: a deviation of -0.25 dB against the
        // full scale of 0.5 dB gives 0.5. Likewise a match of 0.05 dB against 0.2 dB gives 0.25.
        fraction = std::fabs(static_cast<double>(row.deviationDb)) / kDeviationFullScaleDb;
    } else if (column == Match && row.matching) {
        fraction = std::fabs(static_cast<double>(row.matching->matchP95Db)) / kMatchFullScaleDb;
    } else {
        // An empty answer leaves the cell in the view's own colours.
        return {};
    }
    const CellColours cell = sizeColours(fraction, m_palette);
    return role == Qt::BackgroundRole ? QVariant(QBrush(cell.background)) : QVariant(cell.text);
}

QVariant DesignTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // Two lines where a unit follows the name, so that the columns stay as narrow as their
    // figures.
    switch (section) {
    case Position:
        return tr("Position");
    case Desired:
        return tr("Desired");
    case Standard:
        return tr("Standard");
    case Error:
        return tr("Error\n%");
    case Target:
        return tr("Target\ndB");
    case Actual:
        return tr("Actual\ndB");
    case Deviation:
        return tr("Deviation\ndB");
    case Output:
        return tr("Output Z");
    case Input:
        return tr("Input Z");
    case WorstLow:
        return tr("Worst low\ndB");
    case WorstHigh:
        return tr("Worst high\ndB");
    case Spread:
        return tr("Spread\ndB (95 %)");
    case Match:
        return tr("Match\ndB (95 %)");
    default:
        return {};
    }
}

} // namespace stepatt
