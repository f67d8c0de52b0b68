// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/printing/assignment_printing.h"

#include "ui/designer/charts/match_chart.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/matching/assignment_sheet_model.h"
#include "ui/designer/matching/matching_texts.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/results/design_texts.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace stepatt {

namespace {

// The chart's size as the printout lays it out, in screen pixels.
constexpr QSize kChartSize(900, 300);

} // namespace

AssignmentPrinting::AssignmentPrinting(const DesignDocument& document, QWidget* window)
    : SheetPrinting(window, {tr("Assignment sheet"), tr("Print Assignment S&heet…"),
                             tr("Print Assignment Sheet"),
                             tr("The assignment sheet could not be printed to %1.")}),
      m_document(document), m_sheet(new AssignmentSheetModel(this)),
      m_chart(std::make_unique<MatchChart>()) {
    // The style's standard palette, not the window's, so that the desktop's colours do not reach
    // the paper.
    const QPalette paper = QApplication::style()->standardPalette();
    m_sheet->setPalette(paper);
    m_chart->setPalette(paper);
    // No layout ever sizes this chart, and the printout takes its proportions from its viewport.
    m_chart->resize(kChartSize);
}

// Defined here, where MatchChart is a complete type, as the unique_ptr needs to delete it.
AssignmentPrinting::~AssignmentPrinting() = default;

QString AssignmentPrinting::refusal() const {
    const MeasuredBatch& batch = *m_document.measuredBatch();
    if (batch.assignment() == nullptr) {
        return tr("Nothing is assigned yet");
    }
    return batch.staleness();
}

// Refills the one sheet and chart this object owns and hands out pointers to them. A printout must
// therefore be used while this object lives and before the next call, which changes what an
// earlier one shows.
DesignPrintout AssignmentPrinting::printout() const {
    const MeasuredBatch& batch = *m_document.measuredBatch();
    const QLocale locale = window()->locale();
    m_sheet->setLocale(locale);
    m_sheet->setAssignment(batch.state().assignment);
    DesignPrintout printout;
    printout.title = tr("Assignment sheet");
    const MadeAssignment* made = batch.assignment();
    // Without an assignment the printout carries its title alone, with no chart or table.
    if (made == nullptr) {
        return printout;
    }
    const design::DesignAnalysis& analysis = m_document.analysis();
    // The design may have been edited since the assignment was made. The current analysis then
    // describes another design, so neither the chart nor the summary takes figures from it, while
    // the inputs printed are those of made->design.
    const bool sameDesign = made->design == analysis.design;
    m_chart->setMatching(made, sameDesign ? &analysis : nullptr);
    m_chart->replot();
    printout.inputs = inputsText(made->design, locale);
    printout.summary =
        tr("%1 channels. ").arg(made->channels) +
        assignmentSummary(*made, sameDesign ? analysis.summary.worstMatchDb : std::nullopt, locale);
    printout.chart = m_chart.get();
    printout.table = m_sheet;
    for (int column = 0; column < m_sheet->columnCount(); ++column) {
        printout.tableColumns << column;
    }
    return printout;
}

} // namespace stepatt
