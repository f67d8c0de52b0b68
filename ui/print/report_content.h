// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/chain_row.h"
#include "calc/recalculation.h"
#include "calc/report_lines.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace stepatt {

// What a printout carries besides the chart: one heading line naming the inputs, and the run's
// rows with its summary, from which the report lines are made as the memo shows them.
struct ReportContent {
    QString heading;
    std::vector<ChainRow> rows;
    std::optional<ReportSummary> summary; // none when the run failed
    std::string seriesName = "E24";
    std::string decimalMark = ".";
};

// The content for a run of `inputs`: the calculation is run again (it keeps nothing between
// runs and gives the same rows for the same inputs), its rows kept and, when it completes, its
// summary. A failure keeps the rows delivered before it, as the memo does.
ReportContent reportContentFor(const QString& heading, const RecalcInputs& inputs);

// The report lines of the content, unwrapped.
QStringList reportLinesOf(const ReportContent& content);

} // namespace stepatt
