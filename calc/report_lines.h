// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/chain_row.h"
#include "calc/series_table.h"
#include "calc/text/compiled_pattern.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt {

// The report's text: one line per resistor, "%10f;  E24: %10F, %6.2f%%;  %6.1fdB" with the
// series' name and the row's desired value, standard value, error and tap attenuation, then an
// empty line, "Max Error: %6.2f%%" and "Fact Total: %10.2f".
class ReportLines {
public:
    ReportLines(std::string_view seriesName, std::string_view mark);
    ReportLines(const ReportLines&) = delete;
    ReportLines& operator=(const ReportLines&) = delete;

    // Each appends its line to `out`, so that a caller can reuse one buffer.
    void appendResistorLine(std::string& out, const ChainRow& row) const {
        const long double values[] = {row.desiredOhm, row.standardOhm, row.errorPercent, row.tapDb};
        m_resistorPattern->appendTo(out, values, m_mark);
    }
    void appendMaxErrorLine(std::string& out, long double maxError) const;
    void appendFactTotalLine(std::string& out, long double factTotal) const;

    std::string resistorLine(const ChainRow& row) const;
    std::string maxErrorLine(long double maxError) const;
    std::string factTotalLine(long double factTotal) const;

private:
    std::optional<CompiledPattern> m_ownPattern; // for a series of no standard name
    const CompiledPattern* m_resistorPattern;
    std::string m_mark;
};

// The resistor line of one row.
std::string resistorLine(const ChainRow& row, std::string_view seriesName, std::string_view mark);

// The summary of a run that completed.
struct ReportSummary {
    long double maxError = 0.0L;
    long double factTotal = 0.0L;
};

// The whole report: a line for each row, then, when the run completed, the empty line and the
// two summary lines.
std::vector<std::string> reportLines(std::span<const ChainRow> rows, const ReportSummary* summary,
                                     std::string_view seriesName, std::string_view mark);

} // namespace stepatt
