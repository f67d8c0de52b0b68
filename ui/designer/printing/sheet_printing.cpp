// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/printing/sheet_printing.h"

#include "ui/designer/printing/print_dialog_run.h"

#include <QAction>
#include <QMessageBox>
#include <QPrintDialog>
#include <QWidget>

namespace stepatt {

// Prints a sheet through the print dialog or writes it as a PDF, while the subclass supplies the
// pages and any reason to refuse. Both routes ask refusal() first and stop if it gives a text.
SheetPrinting::SheetPrinting(QWidget* window, const Texts& texts)
    : QObject(window), m_window(window), m_printer(QPrinter::HighResolution), m_title(texts.title),
      m_failure(texts.failure) {
    m_printer.setDocName(texts.docName);
    m_printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    m_printAction = new QAction(texts.actionText, this);
    // The subclass's refusal() and printout() are reached only once the action fires; during this
    // constructor they are still pure virtual.
    connect(m_printAction, &QAction::triggered, this, [this] { print(); });
}

bool SheetPrinting::print() {
    if (const QString refused = refusal(); !refused.isEmpty()) {
        QMessageBox::warning(m_window, m_title, refused);
        return false;
    }
    return printThroughDialog(
        m_printer, m_window,
        {m_title, m_failure, [this] { return printout(); },
         [this](QPrintDialog* dialog) { emit printDialogAboutToOpen(dialog); }});
}

QString SheetPrinting::exportPdfTo(const QString& path) const {
    if (const QString refused = refusal(); !refused.isEmpty()) {
        // Unlike print(), this shows no message box: the caller gets the text and has to report
        // it.
        return refused;
    }
    return writeDesignPdf(path, printout(), m_printer.pageLayout());
}

} // namespace stepatt
