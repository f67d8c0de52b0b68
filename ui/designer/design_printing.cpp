// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/design_printing.h"

#include "ui/designer/bill_of_materials_model.h"
#include "ui/designer/design_chart.h"
#include "ui/designer/design_table_model.h"
#include "ui/designer/design_texts.h"
#include "ui/designer/designer_window.h"
#include "ui/file_names.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QStatusBar>
#include <QTableView>

namespace stepatt {

namespace {

// Prints the design shown in the designer window, or exports it as a PDF. Both routes call
// printout(), which gathers the inputs, summary, chart, table and bill from the window at that
// moment, so the result follows what is on screen. The printer is a member: settings accepted in
// the print dialog last until the next one, and the PDF uses its page layout too.
constexpr int kStatusMessageMs = 5000;

// The columns as the view shows them, left to right.
QList<int> shownColumns(const QHeaderView& header) {
    QList<int> columns;
    for (int visual = 0; visual < header.count(); ++visual) {
        // Visual positions change when the user drags columns, logical ones do not. With three
        // columns, the last dragged to the front and column 1 hidden, the result is 2, 0.
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical)) {
            columns << logical;
        }
    }
    return columns;
}

} // namespace

DesignPrinting::DesignPrinting(DesignerWindow* window)
    : QObject(window), m_window(window), m_printer(QPrinter::HighResolution) {
    m_printer.setDocName(tr("Stepped attenuator design"));
    m_printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    m_printAction = new QAction(tr("&Print…"), this);
    m_printAction->setShortcut(QKeySequence::Print);
    connect(m_printAction, &QAction::triggered, this, [this] { print(); });
    m_exportPdfAction = new QAction(tr("&Export PDF…"), this);
    connect(m_exportPdfAction, &QAction::triggered, this, &DesignPrinting::exportPdfWithDialog);
}

DesignPrintout DesignPrinting::printout() const {
    DesignPrintout printout;
    printout.inputs = inputsText(m_window->analysis().design, m_window->locale());
    printout.summary = m_window->summaryLabel()->text();
    // The chart and the models are the window's own, passed by pointer, so the printout is for use
    // at once and not for keeping.
    printout.chart = m_window->chart();
    printout.table = m_window->tableModel();
    printout.tableColumns = shownColumns(*m_window->tableView()->horizontalHeader());
    printout.billCaption = m_window->billModel()->caption();
    printout.bill = m_window->billModel();
    return printout;
}

bool DesignPrinting::print() {
    QPrintDialog dialog(&m_printer, m_window);
    dialog.setWindowTitle(tr("Print Design"));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // exec() blocks until the dialog closes, so this is the last chance for a listener to reach
    // it. The dialog lives on the stack: its pointer must not be kept.
    emit printDialogAboutToOpen(&dialog);
    if (dialog.exec() != QDialog::Accepted) {
        // Cancelling returns false as a failure does, but shows no message.
        return false;
    }
    if (printDesignTo(m_printer, printout())) {
        return true;
    }
    // An output file name is set when printing goes to a file; the message then names that file
    // instead of the printer.
    const QString target =
        m_printer.outputFileName().isEmpty() ? m_printer.printerName() : m_printer.outputFileName();
    QMessageBox::warning(m_window, tr("Print Design"),
                         tr("The design could not be printed to %1.").arg(target));
    return false;
}

bool DesignPrinting::exportPdfTo(const QString& path) {
    const QString problem = writeDesignPdf(path, printout(), m_printer.pageLayout());
    if (!problem.isEmpty()) {
        QMessageBox::warning(m_window, tr("Export PDF"), problem);
        return false;
    }
    m_window->statusBar()->showMessage(tr("Exported to %1").arg(shownText(path)), kStatusMessageMs);
    return true;
}

void DesignPrinting::exportPdfWithDialog() {
    QFileDialog dialog(m_window, tr("Export PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("PDF documents (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const QString designFile = m_window->filePath();
    if (!designFile.isEmpty()) {
        // completeBaseName() drops only the last suffix: "amp.v2.txt" suggests "amp.v2.pdf" in the
        // same folder.
        const QFileInfo info(designFile);
        dialog.selectFile(info.absoluteDir().filePath(info.completeBaseName() + ".pdf"));
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        exportPdfTo(dialog.selectedFiles().first());
    }
}

} // namespace stepatt
