// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/csv_records.h"

#include <csv.h>
#include <gtest/gtest.h>

namespace stepatt::test {

// Collects what libcsv reports through two callbacks: one appends each field to the row being
// built, the other moves that row to the result and clears it for the next.
std::vector<CsvRow> readCsv(const std::string& text) {
    struct Reader {
        std::vector<CsvRow> rows;
        CsvRow row;
    } reader;
    csv_parser parser;
    EXPECT_EQ(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL), 0);
    const auto field = [](void* data, std::size_t size, void* context) {
        static_cast<Reader*>(context)->row.emplace_back(static_cast<const char*>(data), size);
    };
    const auto record = [](int, void* context) {
        auto* r = static_cast<Reader*>(context);
        r->rows.push_back(std::move(r->row));
        r->row.clear();
    };
    EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), field, record, &reader), text.size());
    // A last record without a line end reaches the callbacks only here.
    EXPECT_EQ(csv_fini(&parser, field, record, &reader), 0);
    csv_free(&parser);
    return reader.rows;
}

} // namespace stepatt::test
