// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/print/report_printer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPrintDialog>

namespace stepatt::test {

// Accepts a print dialog once it shows, in place of the offscreen fixture's cancel (which is
// dropped from the dialog's queue).
inline void acceptOnceShown(QPrintDialog* dialog) {
    QMetaObject::invokeMethod(
        dialog,
        [dialog] {
            QCoreApplication::removePostedEvents(dialog, QEvent::MetaCall);
            dialog->accept();
        },
        Qt::QueuedConnection);
}

// Answers the printer's dialogs with OK.
inline void acceptPrintDialogs(ReportPrinter& printer, QObject* context) {
    QObject::connect(&printer, &ReportPrinter::dialogAboutToOpen, context, acceptOnceShown);
}

} // namespace stepatt::test
