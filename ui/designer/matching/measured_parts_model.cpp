// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/measured_parts_model.h"

#include "calc/design/field_text.h"
#include "calc/design/quoted_text.h"
#include "calc/design/value_text.h"
#include "calc/text/control_characters.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/palette_colours.h"
#include "ui/designer/results/cell_text.h"

#include <QGuiApplication>
#include <algorithm>
#include <variant>

namespace stepatt {

namespace {

// Turns the batch's parts into table rows and sends every accepted edit back to the batch, which
// alone holds the list. Text typed into a cell goes from setData through readInto to setPart, or
// through setNewRow to addPart once both values are there. The batch's changed signal then leads
// to batchChanged, which announces the rows and repaints the cells. m_partCount, m_places and
// m_spare describe the batch as last seen, while values and standings are read from it at each
// paint. findPlaces must therefore run after each change, before a view asks for cells. A part
// still being typed lives only in m_new, outside the undo history.
constexpr int kShownDigits = 6;
constexpr int kPercentDecimals = 2;

// What a saved part's label may not hold either: a C0 control but the tab, or DEL. The others
// (C1, the bidirectional ones) it may, and shows escaped.
bool hasControlCharacter(const QString& text) {
    return controlCharacterIn(text.toStdString(), "\t").has_value();
}

} // namespace

// The snapshot of count, parts and places is taken before the connection is made, so the first
// changed signal is compared with what the rows show from the start.
MeasuredPartsModel::MeasuredPartsModel(MeasuredBatch& batch, QObject* parent)
    : QAbstractTableModel(parent), m_batch(batch), m_palette(QGuiApplication::palette()) {
    m_partCount = m_batch.parts().size();
    m_shownParts = m_batch.parts();
    findPlaces();
    connect(&m_batch, &MeasuredBatch::changed, this, &MeasuredPartsModel::batchChanged);
}

void MeasuredPartsModel::setLocale(const QLocale& locale) {
    m_locale = locale;
    // The decimal mark appears in most columns, so the whole table is repainted. The new row keeps
    // rowCount() at one or more, so the last index is valid even for an empty list.
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

void MeasuredPartsModel::setPalette(const QPalette& palette) {
    m_palette = palette;
    // Colours are the only thing taken from the palette here, so views are told to fetch nothing
    // but the foreground again.
    emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::ForegroundRole});
}

// A nominal value carried over from the part before counts as present, so right after a part is
// added the answer is Measured.
std::optional<MeasuredPartsModel::Column> MeasuredPartsModel::missingInNewRow() const {
    if (!m_new.nominalOhm) {
        return Nominal;
    }
    if (!m_new.measuredOhm) {
        return Measured;
    }
    return std::nullopt;
}

// The rows follow the list: parts that come in go in above the new row, which stays the last.
// A change that leaves the parts as they were (the Monte Carlo's figures, an assignment) only
// touches the columns that cannot be edited, so that a value being typed stays in its editor.
void MeasuredPartsModel::batchChanged() {
    const std::vector<matching::MeasuredPart>& parts = m_batch.parts();
    const std::size_t count = parts.size();
    // Compared before anything is updated, because an edit in place or an undo can change values
    // while the count stays the same.
    const bool partsChanged = parts != m_shownParts;
    if (count > m_partCount) {
        // rowCount() reads m_partCount, so the count may change only between the begin and end
        // calls. findPlaces resizes the per-row vectors before endInsertRows, since views may ask
        // for the new rows as soon as that call is made.
        beginInsertRows({}, static_cast<int>(m_partCount) + 1, static_cast<int>(count));
        m_partCount = count;
        findPlaces();
        endInsertRows();
    } else if (count < m_partCount) {
        beginRemoveRows({}, static_cast<int>(count) + 1, static_cast<int>(m_partCount));
        m_partCount = count;
        findPlaces();
        endRemoveRows();
    } else {
        // With the same number of rows the assignment may still have come, gone or turned stale,
        // so the places are worked out again here too.
        findPlaces();
    }
    if (partsChanged) {
        m_shownParts = parts;
        // Announcing rows only adjusts the foot of the table. Taking the second of ten parts out
        // shifts the values of all the rows after it, so every cell is repainted.
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
        return;
    }
    for (const int column : {Off, Use}) {
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
    }
}

void MeasuredPartsModel::findPlaces() {
    // Both vectors are cleared to the current row count first, so a stale or absent assignment
    // leaves every row without a place and not marked as a spare.
    m_places.assign(m_partCount, std::nullopt);
    m_spare.assign(m_partCount, false);
    const MadeAssignment* made = m_batch.currentAssignment();
    if (made == nullptr) {
        return;
    }
    const matching::Assignment& assignment = made->matching.assignment;
    for (int channel = 0; channel < assignment.channels; ++channel) {
        for (std::size_t part = 0; part < assignment.partCount; ++part) {
            // The assignment is stored by channel and network part and is turned round here to be
            // looked up by list row. If at(1, 4) is 7, row 7 gets part 4 and channel 1, which
            // useText shows as channel 2. The rows fit the vector because the assignment is the
            // one of the current list.
            m_places[assignment.at(channel, part)] = Place{part, channel};
        }
    }
    for (const std::size_t spare : made->matching.spares) {
        m_spare[spare] = true;
    }
}

int MeasuredPartsModel::rowCount(const QModelIndex& parent) const {
    // Counts from m_partCount and not from the batch, which has already changed when batchChanged
    // runs. The one added is the new row; a valid parent has no children, as the table is flat.
    return parent.isValid() ? 0 : static_cast<int>(m_partCount) + 1;
}

int MeasuredPartsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

std::string MeasuredPartsModel::mark() const {
    return m_locale.decimalPoint().toStdString();
}

QString MeasuredPartsModel::ohmText(long double ohms) const {
    return QString::fromStdString(design::resistanceText(ohms, kShownDigits, mark()));
}

QString MeasuredPartsModel::text(std::size_t row, int column) const {
    const matching::MeasuredPart& part = m_batch.parts()[row];
    switch (column) {
    case Line:
        return QString::number(part.line);
    case Nominal:
        return ohmText(part.nominalOhm);
    case Measured:
        return ohmText(part.measuredOhm);
    case Off: {
        // The deviation is relative to the nominal value: 1005 measured against 1000 gives 0.005 *
        // 100, shown as +0.50 % where the decimal mark is a point. The plus is added by hand, as
        // toString writes only a minus.
        const long double percent = (part.measuredOhm / part.nominalOhm - 1) * 100;
        QLocale plain = m_locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return (percent >= 0 ? QStringLiteral("+") : QString()) +
               plain.toString(static_cast<double>(percent), 'f', kPercentDecimals) +
               QStringLiteral(" %");
    }
    case Label:
        return CellText::label(part.label);
    default:
        return useText(row);
    }
}

QString MeasuredPartsModel::useText(std::size_t row) const {
    const std::vector<matching::PartStanding>& standings = m_batch.standings();
    // Without a designed network the standings are empty, and a row beyond them counts as usable,
    // so no reason to leave it out is shown.
    const auto standing = row < standings.size() ? standings[row] : matching::PartStanding::Usable;
    if (standing == matching::PartStanding::NotInDesign) {
        return tr("spare: not in the design");
    }
    if (standing == matching::PartStanding::OutOfTolerance) {
        // The tolerance is a fraction, so 0.01 is shown as 1 %.
        const long double percent = m_batch.tolerance().value_or(0) * 100;
        return tr("set aside: beyond %1 %")
            .arg(QString::fromStdString(design::decimalText(percent, mark())));
    }
    // A place exists only if findPlaces saw a current assignment, which is why the pointer is used
    // without a check. This holds as long as the places are refreshed on each change of the batch.
    // Channels count from 0 inside and from 1 on screen.
    if (const std::optional<Place>& place = m_places[row]) {
        const MadeAssignment& made = *m_batch.currentAssignment();
        return tr("%1, channel %2")
            .arg(QString::fromStdString(made.network->parts()[place->part].name))
            .arg(place->channel + 1);
    }
    return m_spare[row] ? tr("spare") : QString();
}

QString MeasuredPartsModel::newRowText(int column) const {
    switch (column) {
    case Nominal:
        return m_new.nominalOhm ? ohmText(*m_new.nominalOhm) : QString();
    case Measured:
        return m_new.measuredOhm ? ohmText(*m_new.measuredOhm) : QString();
    case Label:
        return CellText::label(m_new.label);
    default:
        return {};
    }
}

QVariant MeasuredPartsModel::foreground(std::size_t row, int column) const {
    if (row == m_partCount) {
        // A carried nominal value is drawn like a placeholder until the user types one, to tell a
        // suggestion from an entry. An empty variant elsewhere leaves the colour to the view.
        if (column == Nominal && m_new.nominalCarried) {
            return m_palette.color(QPalette::PlaceholderText);
        }
        return {};
    }
    const std::vector<matching::PartStanding>& standings = m_batch.standings();
    const bool flagged =
        row < standings.size() && standings[row] == matching::PartStanding::OutOfTolerance;
    if (flagged && (column == Off || column == Use)) {
        return problemTextColour(m_palette);
    }
    return {};
}

QVariant MeasuredPartsModel::data(const QModelIndex& index, int role) const {
    // The row is used to index the parts below, so an index past the new row has to be turned away
    // here.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return row == m_partCount ? newRowText(column) : text(row, column);
    case Qt::EditRole: {
        // Every digit, so that an edit left as it is changes nothing.
        const auto exact = [this](long double ohms) {
            return QString::fromStdString(design::decimalText(ohms, mark()));
        };
        // The label itself, not its escaped text, so that it stays as it is.
        if (column == Label) {
            return QString::fromStdString(row == m_partCount ? m_new.label
                                                             : m_batch.parts()[row].label);
        }
        if (row == m_partCount) {
            const std::optional<long double>& value =
                column == Nominal ? m_new.nominalOhm : m_new.measuredOhm;
            return value ? exact(*value) : QString();
        }
        const matching::MeasuredPart& part = m_batch.parts()[row];
        if (column == Nominal || column == Measured) {
            return exact(column == Nominal ? part.nominalOhm : part.measuredOhm);
        }
        return text(row, column);
    }
    case Qt::ForegroundRole:
        return foreground(row, column);
    case Qt::TextAlignmentRole:
        if (column == Label || column == Use) {
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (row == m_partCount) {
            return tr("A new part: its nominal and measured value, and a label if any");
        }
        return column == Use ? text(row, column) : QVariant();
    default:
        return {};
    }
}

// Reads one cell into `part` and touches only the field of that column. When the text is refused,
// `part` stays as it was and refused() has been emitted, so callers just return false. Any column
// but Label and Nominal is read as Measured, which relies on setData letting through only editable
// columns.
bool MeasuredPartsModel::readInto(const QString& text, int column, int row,
                                  matching::MeasuredPart& part) {
    const QString where = tr("Line %1").arg(row + 1);
    if (column == Label) {
        if (hasControlCharacter(text)) {
            emit refused(tr("%1: the label holds a control character").arg(where));
            return false;
        }
        const std::string label = text.toStdString();
        if (const std::string problem = matching::labelLengthProblem(label); !problem.empty()) {
            emit refused(tr("%1: %2").arg(where, QString::fromStdString(problem)));
            return false;
        }
        part.label = label;
        return true;
    }
    const QString what = column == Nominal ? tr("the nominal value") : tr("the measured value");
    // The variant holds either the value in ohms or the wording of what is wrong with the text,
    // which goes into the message after the quoted input.
    const std::variant<long double, std::string> ohms =
        matching::readMeasuredOhm(text.toStdString(), mark());
    if (const auto* wrong = std::get_if<std::string>(&ohms)) {
        emit refused(tr("%1: %2 %3 %4")
                         .arg(where, what,
                              QString::fromStdString(design::quotedText(text.toStdString())),
                              QString::fromStdString(*wrong)));
        return false;
    }
    (column == Nominal ? part.nominalOhm : part.measuredOhm) = std::get<long double>(ohms);
    return true;
}

bool MeasuredPartsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Asking flags() keeps a single rule for what can be edited, for the views and for calls made
    // from code.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    const QString text = value.toString().trimmed();
    if (index.row() == newRow()) {
        return setNewRow(index.column(), text);
    }
    // Closing an editor without typing must not add an undo step. The comparison works because the
    // edit role gives every digit and not the rounded text on display.
    if (text == data(index, Qt::EditRole).toString()) {
        return true; // left as it was
    }
    if (text.isEmpty() && index.column() != Label) {
        emit refused(
            tr("Line %1: a part needs its value; Delete removes the line").arg(index.row() + 1));
        return false;
    }
    const auto row = static_cast<std::size_t>(index.row());
    // The edit is made on a copy, so a refused text leaves the list alone and the part's other
    // fields go back unchanged.
    matching::MeasuredPart part = m_batch.parts()[row];
    if (!readInto(text, index.column(), index.row(), part)) {
        return false;
    }
    // No dataChanged is emitted here; the repaint comes through batchChanged when the batch
    // reports the change.
    m_batch.setPart(row, part);
    return true;
}

bool MeasuredPartsModel::setNewRow(int column, const QString& text) {
    const int row = newRow();
    if (text.isEmpty()) {
        (column == Nominal ? m_new.nominalOhm : m_new.measuredOhm).reset();
        if (column == Label) {
            m_new.label.clear();
        }
    } else {
        // Read into a scratch part, so that a refused text leaves what the new row already holds.
        matching::MeasuredPart part;
        if (!readInto(text, column, row, part)) {
            return false;
        }
        if (column == Nominal) {
            m_new.nominalOhm = part.nominalOhm;
            m_new.nominalCarried = false;
        } else if (column == Measured) {
            m_new.measuredOhm = part.measuredOhm;
        } else {
            m_new.label = part.label;
        }
    }
    // Until both values are there the part stays in this row and nothing reaches the batch or its
    // history. The label is optional and does not hold the part back.
    if (!m_new.nominalOhm || !m_new.measuredOhm) {
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
        return true;
    }
    // The next new row is set up before addPart, so that a repaint during that call already shows
    // it. After 1000 and 1003 are typed, it starts with a carried 1000 and no measured value. The
    // copy serves to undo this if the list is full.
    const NewPart typed = m_new;
    // The next part is most often of the same value: the builder measures a bag at a time.
    m_new = NewPart{typed.nominalOhm, std::nullopt, {}, true};
    if (!m_batch.addPart({*typed.nominalOhm, *typed.measuredOhm, typed.label, row + 1})) {
        // Puts the typed values back, so the user loses nothing when the list takes no more parts.
        m_new = typed;
        emit refused(tr("The list holds the %1 parts it may").arg(matching::kMaxMeasuredParts));
        return false;
    }
    return true;
}

Qt::ItemFlags MeasuredPartsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    return column == Nominal || column == Measured || column == Label ? shown | Qt::ItemIsEditable
                                                                      : shown;
}

QVariant MeasuredPartsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case Line:
        return tr("Line");
    case Nominal:
        return tr("Nominal");
    case Measured:
        return tr("Measured");
    case Off:
        return tr("Off by");
    case Label:
        return tr("Label");
    case Use:
        return tr("Used as");
    default:
        return {};
    }
}

bool MeasuredPartsModel::removeRows(int row, int count, const QModelIndex& parent) {
    // The new row is within the range allowed, since rowCount() includes it. It is emptied and not
    // removed, yet the call still returns true.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) {
        return false;
    }
    QList<int> rows;
    for (int r = row; r < row + count; ++r) {
        rows << r;
    }
    removeLines(rows);
    return true;
}

// Row numbers are sorted out while the list is unchanged, and the parts go to the batch in one
// call, which makes one undo step. Views hear of the removed rows from batchChanged, so no begin
// or end call belongs here.
void MeasuredPartsModel::removeLines(const QList<int>& rows) {
    std::vector<std::size_t> parts;
    for (const int row : rows) {
        if (row == newRow()) {
            // This forgets a carried nominal value as well, so the row is entirely blank
            // afterwards.
            m_new = NewPart{};
            emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
        } else if (row >= 0 && row < newRow()) {
            parts.push_back(static_cast<std::size_t>(row));
        }
    }
    if (!parts.empty()) {
        m_batch.removeParts(parts);
    }
}

} // namespace stepatt
