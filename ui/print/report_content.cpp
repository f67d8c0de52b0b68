// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/report_content.h"

namespace stepatt {

namespace {

// Keeps the rows; the text is made from them.
class RowCollector : public RecalcReceiver {
public:
    explicit RowCollector(std::vector<ChainRow>& rows) : m_rows(rows) {}

    void clearReport() override { m_rows.clear(); }
    void clearSeries(ChartSeries) override {}
    void showChart() override {}
    void appendRow(const ChainRow& row) override { m_rows.push_back(row); }
    void appendLine(std::string_view) override {}
    void appendPoint(ChartSeries, double, double) override {}

private:
    std::vector<ChainRow>& m_rows;
};

} // namespace

ReportContent reportContentFor(const QString& heading, const RecalcInputs& inputs) {
    ReportContent content;
    content.heading = heading;
    content.seriesName = std::string(inputs.series->name);
    content.decimalMark = std::string(inputs.decimalMark);
    RowCollector collector(content.rows);
    try {
        const RunResult result = recalculate(inputs, collector);
        content.summary = ReportSummary{result.maxError, result.factTotal};
    } catch (const std::exception&) {
        // Shown to the user when the inputs were entered; the printout shows what the memo does.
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
