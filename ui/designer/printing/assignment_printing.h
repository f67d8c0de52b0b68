// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/printing/sheet_printing.h"

#include <memory>

class QWidget;

namespace stepatt {

class AssignmentSheetModel;
class DesignDocument;
class MatchChart;

// The assignment sheet on paper, the page a builder takes to the bench: the design it was made
// for, the summary, the chart of the mismatch per position, and the sheet by position with
// every part's label and measured value, made from the document's assignment alone (its own
// sheet and chart, in paper's colours). Printed through Qt's print dialog, or written as a PDF.
class AssignmentPrinting : public SheetPrinting {
    Q_OBJECT
public:
    // `window` is the dialogs' parent, whose locale the texts take.
    AssignmentPrinting(const DesignDocument& document, QWidget* window);
    ~AssignmentPrinting() override;

    // Why the sheet is not printed now (nothing assigned, or the assignment is stale); empty
    // when it can be.
    QString refusal() const override;
    DesignPrintout printout() const override;

private:
    const DesignDocument& m_document;
    AssignmentSheetModel* m_sheet = nullptr;
    std::unique_ptr<MatchChart> m_chart; // never shown
};

} // namespace stepatt
