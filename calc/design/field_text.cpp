// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/field_text.h"

#include "calc/chain_law.h"
#include "calc/design/extended_text.h"
#include "calc/design/quoted_text.h"
#include "calc/resistance_text.h"
#include "calc/text/plain_number.h"

#include <cstdint>
#include <utility>

namespace stepatt::design {
namespace {

// Only these four characters count as space; a no-break space stays in the text and reaches the
// reader.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::optional<long double> readDecimal(std::string_view text, std::string_view mark) {
    // The qualified name is needed: without it the call would find this very function and recurse
    // without end. The same holds for the two readers below.
    return stepatt::readDecimal(trimmed(text), mark);
}

std::optional<long double> readResistance(std::string_view text, std::string_view mark) {
    // Only the ohms of the reading are kept, so a caller learns that a text was refused but not
    // why.
    return stepatt::readResistance(trimmed(text), mark).ohms;
}

std::optional<std::int64_t> readWholeNumber(std::string_view text) {
    return stepatt::readWholeNumber<std::int64_t>(trimmed(text));
}

std::variant<std::vector<long double>, ListProblem> readDecimalList(std::string_view text,
                                                                    std::string_view mark) {
    // The text goes in untrimmed, as white space can itself separate entries.
    TapListReading read = readTapList(text, mark);
    if (!read.problem) {
        return std::move(read.tapDb);
    }
    const std::size_t entry = read.problem->entry;
    std::string reason = read.problem->kind == TapListEntryProblem::Kind::EmptyEntry
                             ? std::string("left empty")
                             : quotedText(read.problem->text) + ", is not a number";
    // For "0, x" the problem's entry is 1, and the message reads: entry 2, "x", is not a number.
    // It is built before the return moves `reason` away.
    std::string message = "entry " + std::to_string(entry + 1) + ", " + reason;
    return ListProblem{entry, std::move(reason), std::move(message)};
}

std::string decimalListText(const std::vector<long double>& values, std::string_view mark) {
    // With a decimal comma the list needs ";" between its entries: 1.5 and 2 become "1,5; 2",
    // which reads back as two values.
    const std::string separator = mark == "," ? "; " : ", ";
    std::string text;
    for (const long double value : values) {
        // An empty text marks the first value reliably, since decimalText gives at least one
        // character for each value.
        if (!text.empty()) {
            text += separator;
        }
        text += decimalText(value, mark);
    }
    return text;
}

} // namespace stepatt::design
