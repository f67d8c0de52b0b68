// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/printing/print_dialog_run.h"

#include "ui/designer/printing/design_pages.h"

#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace stepatt {

// Runs the print dialog and sends the accepted pages to the printer or to a PDF file. The printout
// is asked for once before the dialog, to choose the orientation, and again after it, to print.
// The caller's printer is changed in place, so the choices made last beyond this call.
bool printThroughDialog(QPrinter& printer, QWidget* window, const PrintDialogRun& run) {
    // Set before the dialog is built, so that it opens with this orientation, which the user can
    // still change there.
    printer.setPageOrientation(orientationFor(run.printout(), printer.pageLayout()));
    QPrintDialog dialog(&printer, window);
    dialog.setWindowTitle(run.title);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    run.dialogOpening(&dialog);
    if (dialog.exec() != QDialog::Accepted) {
        // A cancelled dialog is no failure, so it gives false without a message.
        return false;
    }
    // A file goes through the safe writer, so that a full disk leaves the old file and says so.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const QString problem = printDesignToFile(printer, run.printout());
        if (!problem.isEmpty()) {
            QMessageBox::warning(window, run.title, problem);
        }
        return problem.isEmpty();
    }
    if (printDesignTo(printer, run.printout())) {
        return true;
    }
    const QString target =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    QMessageBox::warning(window, run.title, run.failure.arg(target));
    return false;
}

} // namespace stepatt
