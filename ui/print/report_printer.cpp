// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/report_printer.h"

#include "ui/print/print_report.h"

#include <QMessageBox>
#include <QPrintDialog>
#include <QWidget>

namespace stepatt {

// Puts the print dialog in front of the report printing and keeps one QPrinter between prints.
// printReport finds or makes the ReportPrinter of the parent's window; its print method lets the
// dialog write the user's choices into m_printer, then hands that same printer to printReportTo.
// The window owns the object as its QObject parent, so both end together.
ReportPrinter::ReportPrinter(QObject* parent)
    : QObject(parent), m_printer(QPrinter::HighResolution) {
    m_printer.setDocName(QStringLiteral("Stepped attenuator report"));
    m_printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

bool ReportPrinter::print(QWidget* parent, const ReportContent& content, QCustomPlot* chart) {
    QPrintDialog dialog(&m_printer, parent);
    dialog.setWindowTitle(tr("Print Report"));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    emit dialogAboutToOpen(&dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }

    if (printReportTo(m_printer, content, chart)) {
        return true;
    }
    // An output file name is set when printing goes to a file; otherwise the message names the
    // printer.
    const QString target =
        m_printer.outputFileName().isEmpty() ? m_printer.printerName() : m_printer.outputFileName();
    QMessageBox::warning(parent, tr("Print Report"),
                         tr("The report could not be printed to %1.").arg(target));
    return false;
}

bool printReport(QWidget* parent, const ReportContent& content, QCustomPlot* chart) {
    QObject* owner = parent ? static_cast<QObject*>(parent->window()) : nullptr;
    auto* printer =
        owner ? owner->findChild<ReportPrinter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!printer) {
        printer = new ReportPrinter(owner);
    }
    const bool printed = printer->print(parent, content, chart);
    // Without a window nothing else owns the printer, so it goes at once and its choices with it.
    if (!owner) {
        delete printer;
    }
    return printed;
}

} // namespace stepatt
