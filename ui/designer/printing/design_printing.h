// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/printing/design_pages.h"

#include <QObject>
#include <QPrinter>
#include <memory>

class QAction;
class QPrintDialog;
class QWidget;

namespace stepatt {

class BillOfMaterialsModel;
class DesignChart;
class DesignDocument;
class DesignTableModel;
class SectionTableModel;

// The designer's Print… and Export PDF… actions: the document's analysis through Qt's print
// dialog or into a PDF file, made from the analysis alone (its own table, bill and chart, fitted
// to the data), never from what the window shows. The printer keeps the user's choices (printer,
// paper) from one print to the next while the window lives; a PDF takes the printer's paper.
class DesignPrinting : public QObject {
    Q_OBJECT
public:
    // `window` is the dialogs' parent, whose locale the texts take.
    DesignPrinting(const DesignDocument& document, QWidget* window);
    ~DesignPrinting() override;

    QAction* printAction() const { return m_printAction; }
    QAction* exportPdfAction() const { return m_exportPdfAction; }
    QPrinter& printer() { return m_printer; }

    // The inputs, summary, chart, a relay's sections, the table (in position order, every
    // column) and bill of materials of the document's analysis.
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
    void pdfExported(const QString& path);

private:
    void exportPdfWithDialog();

    const DesignDocument& m_document;
    QWidget* m_window;
    QPrinter m_printer;
    DesignTableModel* m_table = nullptr;
    SectionTableModel* m_sections = nullptr;
    BillOfMaterialsModel* m_bill = nullptr;
    std::unique_ptr<DesignChart> m_chart; // never shown
    QAction* m_printAction = nullptr;
    QAction* m_exportPdfAction = nullptr;
};

} // namespace stepatt
