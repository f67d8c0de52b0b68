// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace stepatt {

struct DesignPrintout;

// What a print through the print dialog shows and says.
struct PrintDialogRun {
    QString title;                            // of the dialog and of the message of a failed print
    QString failure;                          // "… could not be printed to %1.", %1 the printer
    std::function<DesignPrintout()> printout; // the pages as they stand, asked for each time
    std::function<void(QPrintDialog*)> dialogOpening; // called with the dialog before it shows
};

// Shows the print dialog for `printer` over `window`, in the orientation the printout needs,
// and prints what the printout is once the dialog is accepted (the design may have changed
// while it was open); "Print to File (PDF)" writes the file with printDesignToFile(). True when
// the pages were printed; a failure is said in a message box.
bool printThroughDialog(QPrinter& printer, QWidget* window, const PrintDialogRun& run);

} // namespace stepatt
