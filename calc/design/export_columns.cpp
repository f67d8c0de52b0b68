// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/export_columns.h"

namespace stepatt::design {
namespace {

// The columns' texts of one line, the header's (no row) or a row's.
std::string csvLine(std::span<const ExportColumn> columns, const std::size_t* row) {
    std::string line;
    // A flag is needed here: the span's first column may have no CSV writer, and a first field may
    // be empty, so neither the index nor an empty line tells whether a comma is due.
    bool first = true;
    for (const ExportColumn& column : columns) {
        if (!column.csv) {
            continue;
        }
        if (!first) {
            line += ',';
        }
        first = false;
        // Names and fields are joined as they are, without quoting, so a column must not give a
        // comma, a quote or a line break.
        line += row ? column.csv(*row) : column.name;
    }
    return line + '\n';
}

} // namespace

std::string csvTable(std::span<const ExportColumn> columns, std::size_t rows) {
    // The header is written whatever the number of rows, so a table of no rows is the header line
    // alone.
    std::string text = csvLine(columns, nullptr);
    for (std::size_t row = 0; row < rows; ++row) {
        text += csvLine(columns, &row);
    }
    return text;
}

ExportJson jsonTable(std::span<const ExportColumn> columns, std::size_t rows) {
    ExportJson table = ExportJson::array();
    for (std::size_t row = 0; row < rows; ++row) {
        ExportJson object = ExportJson::object();
        for (const ExportColumn& column : columns) {
            if (column.json) {
                // Names must differ among the columns with a JSON writer: a repeated one would
                // replace the earlier value in the row's object.
                object[column.name] = column.json(row);
            }
        }
        table.push_back(std::move(object));
    }
    return table;
}

} // namespace stepatt::design
