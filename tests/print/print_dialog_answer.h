// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/print/report_printer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPrintDialog>

namespace stepatt::test {

// Answers the printer's dialogs with OK once they show, in place of the offscreen fixture's
// cancel (which is dropped from the dialog's queue).
inline void acceptPrintDialogs(ReportPrinter& printer, QObject* context) {
    QObject::connect(&printer, &ReportPrinter::dialogAboutToOpen, context,
                     [](QPrintDialog* dialog) {
                         QMetaObject::invokeMethod(
                             dialog,
                             [dialog] {
                                 QCoreApplication::removePostedEvents(dialog, QEvent::MetaCall);
                                 dialog->accept();
                             },
                             Qt::QueuedConnection);
                     });
}

} // namespace stepatt::test
