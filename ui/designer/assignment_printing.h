// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/design_print.h"

#include <QObject>
#include <QPrinter>
#include <memory>

class QAction;
class QPrintDialog;
class QWidget;

namespace stepatt {

class AssignmentSheetModel;
class DesignDocument;
class MatchChart;

// The assignment sheet on paper, the page a builder takes to the bench: the design it was made
// for, the summary, the chart of the mismatch per position, and the sheet by position with
// every part's label and measured value, made from the document's assignment alone (its own
// sheet and chart, in paper's colours). Printed through Qt's print dialog, or written as a PDF.
class AssignmentPrinting : public QObject {
    Q_OBJECT
public:
    // `window` is the dialogs' parent, whose locale the texts take.
    AssignmentPrinting(const DesignDocument& document, QWidget* window);
    ~AssignmentPrinting() override;

    QAction* printAction() const { return m_printAction; }
    QPrinter& printer() { return m_printer; }

    // Why the sheet is not printed now (nothing assigned, or the assignment is stale); empty
    // when it can be.
    QString refusal() const;
    DesignPrintout printout() const;

    // Opens the print dialog and, when the user accepts it, prints; a printer that cannot be
    // opened is reported in a message box. True when something was printed.
    bool print();
    // Writes the sheet as a PDF at `path`; returns what went wrong, empty on success.
    QString exportPdfTo(const QString& path) const;

signals:
    // Emitted just before the print dialog runs, so that it can be answered from outside.
    void printDialogAboutToOpen(QPrintDialog* dialog);

private:
    const DesignDocument& m_document;
    QWidget* m_window;
    QPrinter m_printer;
    AssignmentSheetModel* m_sheet = nullptr;
    std::unique_ptr<MatchChart> m_chart; // never shown
    QAction* m_printAction = nullptr;
};

} // namespace stepatt
