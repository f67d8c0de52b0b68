// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/print/report_content.h"

class QCustomPlot;
class QPrinter;

namespace stepatt {

// Prints the heading, the chart as it stands (scaled to the page width) and the report lines
// in a monospaced font onto `printer`, without asking anything. Lines are never split: a long
// report goes on over further pages, numbered in the footer. The chart is only read; it may be
// null. Honours a page range chosen in a print dialog. Returns false when the printer could
// not be opened (for instance an output file that cannot be written).
bool printReportTo(QPrinter& printer, const ReportContent& content, QCustomPlot* chart);

} // namespace stepatt
