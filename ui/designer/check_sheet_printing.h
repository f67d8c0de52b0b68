// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/design_print.h"

#include <QObject>
#include <QPrinter>

class QAction;
class QPrintDialog;
class QWidget;

namespace stepatt {

class CheckSheetModel;
class DesignDocument;

// The ohmmeter's check sheet on paper: the design it is for, how to read it, and a line per
// reading (design::checkSheet of the document's network, with the design's tolerance) with a
// box to tick. Printed through Qt's print dialog, or written as a PDF.
class CheckSheetPrinting : public QObject {
    Q_OBJECT
public:
    // `window` is the dialogs' parent, whose locale the texts take.
    CheckSheetPrinting(const DesignDocument& document, QWidget* window);

    QAction* printAction() const { return m_printAction; }
    QPrinter& printer() { return m_printer; }

    // Why the sheet is not printed now (the network is not worked out to its end); empty when
    // it can be.
    QString refusal() const;
    DesignPrintout printout() const;

    // Opens the print dialog and, when the user accepts it, prints; a printer that cannot be
    // opened is reported in a message box. True when something was printed.
    bool print();
    // Writes the sheet as a PDF at `path`; returns what went wrong, empty on success.
    QString exportPdfTo(const QString& path) const;

signals:
    // Emitted just before the print dialog runs, so that it can be answered from outside.
    void printDialogAboutToOpen(QPrintDialog* dialog);

private:
    const DesignDocument& m_document;
    QWidget* m_window;
    QPrinter m_printer;
    CheckSheetModel* m_sheet = nullptr;
    QAction* m_printAction = nullptr;
};

} // namespace stepatt
