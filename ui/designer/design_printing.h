// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/design_print.h"

#include <QObject>
#include <QPrinter>

class QAction;
class QPrintDialog;

namespace stepatt {

class DesignerWindow;

// The designer's Print… and Export PDF… actions: the design as the window shows it, through
// Qt's print dialog or into a PDF file. The printer keeps the user's choices (printer, paper)
// from one print to the next while the window lives; a PDF takes the printer's paper.
class DesignPrinting : public QObject {
    Q_OBJECT
public:
    explicit DesignPrinting(DesignerWindow* window);

    QAction* printAction() const { return m_printAction; }
    QAction* exportPdfAction() const { return m_exportPdfAction; }
    QPrinter& printer() { return m_printer; }

    // The window's inputs, summary, chart, table (in position order, the columns the view
    // shows) and bill of materials.
    DesignPrintout printout() const;

    // Opens the print dialog and, when the user accepts it, prints; a printer that cannot be
    // opened is reported in a message box. True when something was printed.
    bool print();
    // Writes the PDF to `path` (Export PDF… without its dialog); a failure is reported in a
    // message box and leaves any old file as it was.
    bool exportPdfTo(const QString& path);

signals:
    // Emitted just before the print dialog runs, so that it can be answered from outside.
    void printDialogAboutToOpen(QPrintDialog* dialog);

private:
    void exportPdfWithDialog();

    DesignerWindow* m_window;
    QPrinter m_printer;
    QAction* m_printAction = nullptr;
    QAction* m_exportPdfAction = nullptr;
};

} // namespace stepatt
