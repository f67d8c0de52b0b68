// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/report_lines.h"

#include <array>

namespace stepatt {

namespace {

// Turns the rows of a resistor chain and the summary of a run into the lines of the report. A
// ReportLines object settles the resistor pattern once, from the series' name, and then formats
// row after row with it. The patterns of the standard series are shared by all objects, while
// another name gets a pattern that the object holds itself. The append functions do the
// formatting, and the functions that return a string call them with an empty buffer.
std::string resistorPattern(std::string_view seriesName) {
    std::string pattern = "%10f;  ";
    pattern += seriesName;
    pattern += ": %10F, %6.2f%%;  %6.1fdB";
    return pattern;
}

// The patterns are read once: a run makes no more of them than it needs.
const CompiledPattern* standardResistorPattern(std::string_view seriesName) {
    // Compiled in the order of kStandardSeries, so that one index serves both lists below. The
    // vector is const and static, so a pointer to an element stays valid for later ReportLines
    // objects.
    static const std::vector<CompiledPattern> patterns = [] {
        std::vector<CompiledPattern> compiled;
        for (const SeriesTable* series : kStandardSeries) {
            compiled.emplace_back(resistorPattern(series->name));
        }
        return compiled;
    }();
    for (std::size_t i = 0; i < kStandardSeries.size(); ++i) {
        // The comparison is exact: "e24" finds nothing here, and the constructor then compiles a
        // pattern that prints the name as the caller spelled it.
        if (kStandardSeries[i]->name == seriesName) {
            return &patterns[i];
        }
    }
    return nullptr;
}

const CompiledPattern& maxErrorPattern() {
    static const CompiledPattern pattern("Max Error: %6.2f%%");
    return pattern;
}

const CompiledPattern& factTotalPattern() {
    static const CompiledPattern pattern("Fact Total: %10.2f");
    return pattern;
}

} // namespace

ReportLines::ReportLines(std::string_view seriesName, std::string_view mark)
    : m_resistorPattern(standardResistorPattern(seriesName)), m_mark(mark) {
    if (!m_resistorPattern) {
        m_ownPattern.emplace(resistorPattern(seriesName));
        // The pointer leads into this object's own optional, so a memberwise copy would point into
        // the object it was copied from; the class deletes copying.
        m_resistorPattern = &*m_ownPattern;
    }
}

void ReportLines::appendMaxErrorLine(std::string& out, long double maxError) const {
    const std::array<long double, 1> values = {maxError};
    maxErrorPattern().appendTo(out, values, m_mark);
}

void ReportLines::appendFactTotalLine(std::string& out, long double factTotal) const {
    const std::array<long double, 1> values = {factTotal};
    factTotalPattern().appendTo(out, values, m_mark);
}

std::string ReportLines::resistorLine(const ChainRow& row) const {
    std::string line;
    appendResistorLine(line, row);
    return line;
}

std::string ReportLines::maxErrorLine(long double maxError) const {
    std::string line;
    appendMaxErrorLine(line, maxError);
    return line;
}

std::string ReportLines::factTotalLine(long double factTotal) const {
    std::string line;
    appendFactTotalLine(line, factTotal);
    return line;
}

std::string resistorLine(const ChainRow& row, std::string_view seriesName, std::string_view mark) {
    return ReportLines(seriesName, mark).resistorLine(row);
}

std::vector<std::string> reportLines(std::span<const ChainRow> rows, const ReportSummary* summary,
                                     std::string_view seriesName, std::string_view mark) {
    const ReportLines format(seriesName, mark);
    std::vector<std::string> lines;
    // Three more for the empty line and the two summary lines.
    lines.reserve(rows.size() + 3);
    for (const ChainRow& row : rows) {
        lines.push_back(format.resistorLine(row));
    }
    if (summary) {
        lines.emplace_back();
        lines.push_back(format.maxErrorLine(summary->maxError));
        lines.push_back(format.factTotalLine(summary->factTotal));
    }
    return lines;
}

} // namespace stepatt
