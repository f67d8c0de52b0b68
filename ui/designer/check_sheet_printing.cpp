// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/check_sheet_printing.h"

#include "calc/design/field_text.h"
#include "ui/designer/check_sheet_model.h"
#include "ui/designer/design_document.h"
#include "ui/designer/design_export.h"
#include "ui/designer/design_texts.h"
#include "ui/designer/print_dialog_run.h"

#include <QAction>
#include <QMessageBox>
#include <QPrintDialog>
#include <QWidget>

namespace stepatt {

// Prints the check sheet of the document's design, or writes it as a PDF. Both routes ask
// refusal() first and build their content with printout(), so paper and PDF carry the same sheet.
// A single CheckSheetModel, owned by this object, is refilled on each full printout() and handed
// out by pointer: an earlier printout shows the newest sheet as well. The PDF takes its page
// layout from the same printer object that the print dialog is given.
CheckSheetPrinting::CheckSheetPrinting(const DesignDocument& document, QWidget* window)
    : QObject(window), m_document(document), m_window(window), m_printer(QPrinter::HighResolution),
      m_sheet(new CheckSheetModel(this)) {
    m_printer.setDocName(tr("Check sheet"));
    m_printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    m_printAction = new QAction(tr("Print Chec&k Sheet…"), this);
    connect(m_printAction, &QAction::triggered, this, [this] { print(); });
}

QString CheckSheetPrinting::refusal() const {
    return billExportRefusal(m_document.analysis());
}

DesignPrintout CheckSheetPrinting::printout() const {
    const design::DesignAnalysis& analysis = m_document.analysis();
    const QLocale locale = m_window->locale();
    DesignPrintout printout;
    printout.title = tr("Check sheet");
    printout.inputs = inputsText(analysis.design, locale);
    // The network is dereferenced below, so an analysis that is not complete ends here with the
    // title and inputs alone, and no table.
    if (!analysis.complete()) {
        return printout;
    }
    m_sheet->setLocale(locale);
    m_sheet->setSheet(
        design::checkSheet(*analysis.worked.network, analysis.design.tolerancePercent));
    // Read from the sheet, not from the design: the sheet has a percentage even when the design
    // gives none, and toleranceGiven then adds the note.
    const QString tolerance = QString::fromStdString(design::decimalText(
        m_sheet->sheet().tolerancePercent, locale.decimalPoint().toStdString()));
    printout.summary =
        tr("What an ohmmeter reads of each channel once it is soldered, before anything is "
           "connected, the attenuator set as the first column says. Each reading lies within "
           "its band when every part is within %1 % of its value%2. A series chain's resistor "
           "Rp sits between the lugs of positions p and p − 1 (ground for p = 1); a ladder's or "
           "shunt's arm between its position's lug and its pole's common terminal. Tick each "
           "line read within its band.")
            .arg(tolerance, m_sheet->sheet().toleranceGiven ? QString()
                                                            : tr(" (the design gives no "
                                                                 "tolerance)"));
    // Borrowed, not copied: the model stays this object's, so the printout must not outlive it.
    printout.table = m_sheet;
    for (int column = 0; column < m_sheet->columnCount(); ++column) {
        printout.tableColumns << column;
    }
    return printout;
}

bool CheckSheetPrinting::print() {
    if (const QString refused = refusal(); !refused.isEmpty()) {
        QMessageBox::warning(m_window, tr("Print Check Sheet"), refused);
        return false;
    }
    // The content goes in as a function, so it is built when the print run asks for it, not
    // before.
    return printThroughDialog(
        m_printer, m_window,
        {tr("Print Check Sheet"), tr("The check sheet could not be printed to %1."),
         [this] { return printout(); },
         [this](QPrintDialog* dialog) { emit printDialogAboutToOpen(dialog); }});
}

QString CheckSheetPrinting::exportPdfTo(const QString& path) const {
    if (const QString refused = refusal(); !refused.isEmpty()) {
        return refused;
    }
    return writeDesignPdf(path, printout(), m_printer.pageLayout());
}

} // namespace stepatt
