// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/printing/design_printing.h"

#include "ui/designer/charts/design_chart.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/printing/print_dialog_run.h"
#include "ui/designer/results/bill_of_materials_model.h"
#include "ui/designer/results/design_table_model.h"
#include "ui/designer/results/design_texts.h"
#include "ui/designer/results/section_table_model.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QStyle>
#include <QWidget>

namespace stepatt {

namespace {

// The chart's size as the printout lays it out, in screen pixels: about the window's.
constexpr QSize kChartSize(900, 420);

// Gathers the document's current analysis into a printout and sends it to a printer or a PDF file.
// Both routes call printout(), which refills the models and the chart held here and hands out
// plain pointers to them. A printout is therefore usable only while this object lives, and a later
// call changes what an earlier one points at. The one m_printer serves both routes, so paper
// chosen in the print dialog also shapes the next PDF.
QList<int> allColumns(const QAbstractItemModel& model) {
    QList<int> columns;
    for (int column = 0; column < model.columnCount(); ++column) {
        columns << column;
    }
    return columns;
}

} // namespace

DesignPrinting::DesignPrinting(const DesignDocument& document, QWidget* window)
    : QObject(window), m_document(document), m_window(window), m_printer(QPrinter::HighResolution),
      m_table(new DesignTableModel(this)), m_sections(new SectionTableModel(this)),
      m_bill(new BillOfMaterialsModel(this)), m_chart(std::make_unique<DesignChart>()) {
    m_printer.setDocName(tr("Stepped attenuator design"));
    m_printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // Paper is white whatever the desktop's colours.
    const QPalette paper = QApplication::style()->standardPalette();
    m_table->setPalette(paper);
    m_sections->setPalette(paper);
    m_bill->setPalette(paper);
    m_chart->setPalette(paper);
    // No layout sizes a widget that is never shown, so the chart gets its size by hand.
    m_chart->resize(kChartSize);
    m_printAction = new QAction(tr("&Print…"), this);
    m_printAction->setShortcut(QKeySequence::Print);
    connect(m_printAction, &QAction::triggered, this, [this] { print(); });
    m_exportPdfAction = new QAction(tr("&Export PDF…"), this);
    connect(m_exportPdfAction, &QAction::triggered, this, &DesignPrinting::exportPdfWithDialog);
}

// Defaulted here because deleting the chart through unique_ptr needs the complete DesignChart,
// which the header only declares.
DesignPrinting::~DesignPrinting() = default;

DesignPrintout DesignPrinting::printout() const {
    const design::DesignAnalysis& analysis = m_document.analysis();
    const QLocale locale = m_window->locale();
    m_table->setLocale(locale);
    m_table->setAnalysis(analysis, m_document.matchingProblem());
    m_sections->setLocale(locale);
    m_sections->setAnalysis(analysis);
    m_bill->setLocale(locale);
    // setAnalysis() stops early when the bill is unchanged, so a new count alone reaches the order
    // lines only through this call.
    m_bill->setPartsPerPart(m_document.partsPerPart());
    m_bill->setAnalysis(analysis);
    m_chart->setAnalysis(analysis);
    m_chart->resetView();
    m_chart->replot();

    // The title stays empty, which selects the default first line.
    DesignPrintout printout;
    printout.inputs = inputsText(analysis.design, locale);
    printout.summary = summaryText(analysis, m_document.matchingProblem(), locale);
    printout.chart = m_chart.get();
    printout.sectionsHeading =
        tr("Sections, from the input end; the termination Rt across the output");
    printout.sections = m_sections;
    printout.table = m_table;
    printout.tableColumns = allColumns(*m_table);
    // Both captions read the bill and the locale, so they are taken after the model is filled.
    printout.billCaption = m_bill->caption();
    printout.switchCaption = m_bill->switchCaption();
    printout.bill = m_bill;
    return printout;
}

bool DesignPrinting::print() {
    // The failure text has to keep its %1: the printer's or the file's name is put there.
    return printThroughDialog(
        m_printer, m_window,
        {tr("Print Design"), tr("The design could not be printed to %1."),
         [this] { return printout(); },
         [this](QPrintDialog* dialog) { emit printDialogAboutToOpen(dialog); }});
}

bool DesignPrinting::exportPdfTo(const QString& path) {
    // Only the printer's page layout is handed on; the orientation is chosen anew for this
    // printout, so a landscape left by an earlier print does not carry over.
    const QString problem = writeDesignPdf(path, printout(), m_printer.pageLayout());
    if (!problem.isEmpty()) {
        QMessageBox::warning(m_window, tr("Export PDF"), problem);
        return false;
    }
    emit pdfExported(path);
    return true;
}

void DesignPrinting::exportPdfWithDialog() {
    QFileDialog dialog(m_window, tr("Export PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("PDF documents (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const QString designFile = m_document.filePath();
    if (!designFile.isEmpty()) {
        const QFileInfo info(designFile);
        // Suggests a name beside the design's own file. Only the last suffix is dropped:
        // "amp.v2.json" gives "amp.v2.pdf".
        dialog.selectFile(info.absoluteDir().filePath(info.completeBaseName() + ".pdf"));
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        exportPdfTo(dialog.selectedFiles().first());
    }
}

} // namespace stepatt
