// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace stepatt::test {

using CsvRow = std::vector<std::string>;

// The records of a CSV text, read by libcsv in its strict mode; a text it cannot read fails the
// running test.
std::vector<CsvRow> readCsv(const std::string& text);

} // namespace stepatt::test
