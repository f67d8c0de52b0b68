// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/export_numbers.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace stepatt::design {

// One column of a table of positions as the exports write it: its name (the CSV header's and
// the JSON key) and how it writes a row's figure in each format; a column without a writer for
// a format is not in that format's table.
struct ExportColumn {
    std::string name;
    std::function<std::string(std::size_t row)> csv;
    std::function<ExportJson(std::size_t row)> json;
};

// The header, then a line per row: the columns' fields separated by commas.
std::string csvTable(std::span<const ExportColumn> columns, std::size_t rows);
// An array of an object per row: each column's value under its name, in the columns' order.
ExportJson jsonTable(std::span<const ExportColumn> columns, std::size_t rows);

} // namespace stepatt::design
