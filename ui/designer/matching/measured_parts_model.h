// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/measured_list.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPalette>
#include <optional>
#include <vector>

namespace stepatt {

class MeasuredBatch;

// The measured parts as a table to type into, one part a row and a new row below the last:
// the nominal value, the measured value, its distance from the nominal value and a label, each
// value read as the resistance fields read it, in the locale's decimal mark. A row of the list
// is edited in place, each change an undo step of the batch; the new row collects what is typed
// until it holds both values, then becomes a part of the list, and the next new row starts with
// its nominal value. The last column says where a part went in the current assignment, or that
// it is a spare (also every part of a value the design does not use) or set aside (further than
// the tolerance from its value, in the palette's problem colour).
class MeasuredPartsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Line, Nominal, Measured, Off, Label, Use };
    static constexpr int kColumnCount = Use + 1;

    explicit MeasuredPartsModel(MeasuredBatch& batch, QObject* parent = nullptr);

    void setLocale(const QLocale& locale);
    void setPalette(const QPalette& palette);

    // The row of the new part, below the list.
    int newRow() const { return static_cast<int>(m_partCount); }
    // The first value the new row still lacks (Nominal or Measured); none when it lacks none.
    std::optional<Column> missingInNewRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Removes parts of the list (an undo step); the new row only forgets what was typed into it.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    // The same for any rows, in one undo step.
    void removeLines(const QList<int>& rows);

signals:
    // What was typed is not taken, and why, naming the row.
    void refused(const QString& message);

private:
    // What has been typed into the new row so far.
    struct NewPart {
        std::optional<long double> nominalOhm;
        std::optional<long double> measuredOhm;
        std::string label;
        bool nominalCarried = false; // the nominal value of the part above, not typed
    };
    // Where a part of the list went in the current assignment.
    struct Place {
        std::size_t part;
        int channel;
    };

    void batchChanged();
    void findPlaces();
    QString text(std::size_t row, int column) const;
    QString newRowText(int column) const;
    QString useText(std::size_t row) const;
    QVariant foreground(std::size_t row, int column) const;
    bool readInto(const QString& text, int column, int row, matching::MeasuredPart& part);
    bool setNewRow(int column, const QString& text);
    QString ohmText(long double ohms) const;
    std::string mark() const;

    MeasuredBatch& m_batch;
    std::size_t m_partCount = 0;
    std::vector<matching::MeasuredPart> m_shownParts; // as the rows last showed them
    NewPart m_new;
    std::vector<std::optional<Place>> m_places; // by row
    std::vector<bool> m_spare;                  // by row
    QLocale m_locale;
    QPalette m_palette;
};

} // namespace stepatt
