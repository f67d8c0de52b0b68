// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/report_content.h"

#include "calc/network/series_chain.h"

namespace stepatt {

ReportContent reportContentFor(const QString& heading, const RecalcInputs& inputs) {
    ReportContent content;
    content.heading = heading;
    content.seriesName = std::string(inputs.series->name);
    content.decimalMark = std::string(inputs.decimalMark);
    // The run keeps the rows it delivered, also when it fails: the printout shows what the
    // memo does.
    const network::SeriesChain chain(inputs);
    content.rows = chain.rows();
    if (chain.complete()) {
        content.summary = ReportSummary{chain.maxErrorPercent(), chain.factTotalOhm()};
    }
    return content;
}

QStringList reportLinesOf(const ReportContent& content) {
    const std::vector<std::string> lines =
        reportLines(content.rows, content.summary ? &*content.summary : nullptr, content.seriesName,
                    content.decimalMark);
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) {
        text << QString::fromStdString(line);
    }
    return text;
}

} // namespace stepatt
