// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/printing/check_sheet_printing.h"

#include "calc/design/field_text.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/files/design_export.h"
#include "ui/designer/results/check_sheet_model.h"
#include "ui/designer/results/design_texts.h"

#include <QWidget>

namespace stepatt {

// Builds the printout of the ohmmeter's check sheet from the document's current analysis.
// printout() fills a table model owned by this object and returns a pointer to it, along with the
// inputs and a paragraph on how to read the sheet. The model is refilled at each call, so a
// printout is good until the next one. refusal() gives the same reasons as the export of the bill.
CheckSheetPrinting::CheckSheetPrinting(const DesignDocument& document, QWidget* window)
    : SheetPrinting(window, {tr("Check sheet"), tr("Print Chec&k Sheet…"), tr("Print Check Sheet"),
                             tr("The check sheet could not be printed to %1.")}),
      m_document(document), m_sheet(new CheckSheetModel(this)) {}

QString CheckSheetPrinting::refusal() const {
    return billExportRefusal(m_document.analysis());
}

DesignPrintout CheckSheetPrinting::printout() const {
    const design::DesignAnalysis& analysis = m_document.analysis();
    const QLocale locale = window()->locale();
    DesignPrintout printout;
    printout.title = tr("Check sheet");
    printout.inputs = inputsText(analysis.design, locale);
    // The network is dereferenced below, so an unfinished analysis stops here with the title and
    // inputs alone.
    if (!analysis.complete()) {
        return printout;
    }
    m_sheet->setLocale(locale);
    m_sheet->setSheet(
        design::checkSheet(*analysis.worked.network, analysis.design.tolerancePercent));
    // Read back from the sheet, so the text names the tolerance its bands were worked out with,
    // even when the design gives none; toleranceGiven then adds the remark at %2. The decimal
    // point is the one the table's locale uses.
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
    printout.table = m_sheet;
    for (int column = 0; column < m_sheet->columnCount(); ++column) {
        printout.tableColumns << column;
    }
    return printout;
}

} // namespace stepatt
