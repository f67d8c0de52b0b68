// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/csv_text.h"

#include "calc/design/quoted_text.h"
#include "calc/text/utf8_text.h"

namespace stepatt {
namespace {

// What starts a formula; a tab and a carriage return, which do too, are escaped already.
constexpr std::string_view kFormulaStarts = "=+-@";

} // namespace

std::string csvText(std::string_view text) {
    std::string field = design::escapedText(withReplacementCharacters(text));
    if (!field.empty() && kFormulaStarts.find(field.front()) != std::string_view::npos) {
        field.insert(0, 1, '\'');
    }
    if (field.find_first_of(",\"") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + '"';
}

} // namespace stepatt
