// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/print/report_content.h"

#include <QObject>
#include <QPrinter>

class QCustomPlot;
class QPrintDialog;
class QWidget;

namespace stepatt {

// Prints the report through Qt's print dialog, which also offers printing into a PDF file
// when no printer is installed. The printer keeps the user's choices (printer, file, paper)
// from one print to the next for as long as this object lives.
class ReportPrinter : public QObject {
    Q_OBJECT
public:
    explicit ReportPrinter(QObject* parent = nullptr);

    QPrinter& printer() { return m_printer; }

    // Opens the print dialog over `parent` and, when the user accepts it, prints. Returns true
    // when something was printed; cancelling prints nothing and changes nothing. A printer
    // that cannot be opened is reported to the user in a message box.
    bool print(QWidget* parent, const ReportContent& content, QCustomPlot* chart);

signals:
    // Emitted just before the dialog runs, so that it can be answered from outside.
    void dialogAboutToOpen(QPrintDialog* dialog);

private:
    QPrinter m_printer;
};

// The one call behind the window's print button: prints through the ReportPrinter that
// belongs to parent's window, made on first use, so the choices persist while the window lives.
bool printReport(QWidget* parent, const ReportContent& content, QCustomPlot* chart);

} // namespace stepatt
