// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/matching/measured_batch.h"

#include <QObject>
#include <QString>
#include <optional>

class QAction;
class QWidget;

namespace stepatt {

class AssignmentPanel;
class AssignmentPrinting;
class DesignDocument;
class MatchChart;
class MeasuredPartsPanel;
class MeterDialog;

// The designer's matching of measured parts, a view of the document's MeasuredBatch: the
// measured parts' tab, the assignment's tab, the chart of the mismatch per position, and the
// actions with their dialogs: load a CSV file of measured parts, paste them, read them from a
// multimeter, assign them, export
// the sheet as CSV (the report tool's columns) and print it. Each action is live when it can be
// done, and its status tip says why not when it cannot: Assign names the values of which there
// are too few parts.
class MatchingView : public QObject {
    Q_OBJECT
public:
    // `window` is the dialogs' parent, whose locale the texts and the typed values take.
    MatchingView(DesignDocument& document, QWidget* window);

    MeasuredPartsPanel* partsPanel() const { return m_parts; }
    AssignmentPanel* assignmentPanel() const { return m_assignment; }
    MatchChart* chart() const { return m_chart; }
    AssignmentPrinting* printing() const { return m_printing; }

    QAction* loadAction() const { return m_loadAction; }
    QAction* pasteAction() const { return m_pasteAction; }
    QAction* assignAction() const { return m_assignAction; }
    QAction* meterAction() const { return m_meterAction; }
    QAction* exportSheetAction() const { return m_exportSheetAction; }
    QAction* printSheetAction() const;

    // Load Measured Parts… without its dialog: while the table holds parts, a message box asks
    // whether the file's list replaces them or is appended to them (or nothing is loaded); a
    // file that cannot be read or is no list is reported in a message box, and the list stays
    // as it was.
    bool loadFile(const QString& path);
    // Paste Measured Parts with `text` for the clipboard's: a line that is wrong is named in the
    // parts' tab, and the list stays as it was.
    bool pasteText(const QString& text);
    // Export Assignment Sheet… without its dialog; a failure is reported in a message box.
    bool exportSheetTo(const QString& path);
    // The dialog of Read from Multimeter…, made when first asked for, reading through `program`.
    MeterDialog* meterDialog(const QString& program = QStringLiteral("sigrok-cli"));

signals:
    // An assignment came in: the window shows its tab.
    void assignmentMade();
    void statusMessage(const QString& message);

private:
    // Whether the file's list replaces the parts in the table or is appended; none: cancelled.
    std::optional<MeasuredBatch::Loading> askLoading(const QString& path) const;

    void createActions();
    void showBatch();
    void loadWithDialog();
    void pasteClipboard();
    void exportSheetWithDialog();
    QString sheetRefusal() const;
    QString localMark() const;

    DesignDocument& m_document;
    QWidget* m_window;
    QAction* m_loadAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_assignAction = nullptr;
    QAction* m_exportSheetAction = nullptr;
    QAction* m_meterAction = nullptr;
    MeterDialog* m_meterDialog = nullptr;
    MeasuredPartsPanel* m_parts = nullptr;
    AssignmentPanel* m_assignment = nullptr;
    MatchChart* m_chart = nullptr;
    AssignmentPrinting* m_printing = nullptr;
};

} // namespace stepatt
