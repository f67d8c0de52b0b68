// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/printing/sheet_printing.h"

class QWidget;

namespace stepatt {

class CheckSheetModel;
class DesignDocument;

// The ohmmeter's check sheet on paper: the design it is for, how to read it, and a line per
// reading (design::checkSheet of the document's network, with the design's tolerance) with a
// box to tick. Printed through Qt's print dialog, or written as a PDF.
class CheckSheetPrinting : public SheetPrinting {
    Q_OBJECT
public:
    // `window` is the dialogs' parent, whose locale the texts take.
    CheckSheetPrinting(const DesignDocument& document, QWidget* window);

    // Why the sheet is not printed now (the network is not worked out to its end); empty when
    // it can be.
    QString refusal() const override;
    DesignPrintout printout() const override;

private:
    const DesignDocument& m_document;
    CheckSheetModel* m_sheet = nullptr;
};

} // namespace stepatt
