// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/printing/design_pages.h"

#include <QObject>
#include <QPrinter>
#include <QString>

class QAction;
class QPrintDialog;
class QWidget;

namespace stepatt {

// A sheet on paper that is printed when it can be: its Print action, its printer, Qt's print
// dialog and the PDF written in its place. Each sheet says what it prints and why it cannot.
class SheetPrinting : public QObject {
    Q_OBJECT
public:
    // What tells one sheet from another on screen.
    struct Texts {
        QString docName;    // the printer's document name
        QString actionText; // the Print action's text, with its mnemonic
        QString title;      // of the print dialog and of the messages
        QString failure;    // "… could not be printed to %1.", %1 the printer
    };

    QAction* printAction() const { return m_printAction; }
    QPrinter& printer() { return m_printer; }

    // Why the sheet is not printed now; empty when it can be.
    virtual QString refusal() const = 0;
    virtual DesignPrintout printout() const = 0;

    // Opens the print dialog and, when the user accepts it, prints; a printer that cannot be
    // opened is reported in a message box. True when something was printed.
    bool print();
    // Writes the sheet as a PDF at `path`; returns what went wrong, empty on success.
    QString exportPdfTo(const QString& path) const;

signals:
    // Emitted just before the print dialog runs, so that it can be answered from outside.
    void printDialogAboutToOpen(QPrintDialog* dialog);

protected:
    // `window` is the dialogs' parent, whose locale the texts take.
    SheetPrinting(QWidget* window, const Texts& texts);

    QWidget* window() const { return m_window; }

private:
    QWidget* m_window;
    QPrinter m_printer;
    QString m_title;
    QString m_failure;
    QAction* m_printAction = nullptr;
};

} // namespace stepatt
