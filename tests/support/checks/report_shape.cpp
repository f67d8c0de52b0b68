// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/checks/report_shape.h"

#include "tests/support/checks/number_shape.h"

#include <string>

namespace stepatt::checks {
namespace {

// Splits report lines into their number fields and gives nothing when a line departs from its
// fixed layout. The heads and separators carry the layout's literal spaces, so what remains around
// a number is its padding, which isFixedField then holds to the field's width. The returned fields
// are views into the caller's line and last no longer than its text.
constexpr std::string_view kMaxErrorHead = "Max Error: ";
constexpr std::string_view kFactTotalHead = "Fact Total: ";

// Cuts `text` at the first `separator`: gives what stands before it and leaves the rest.
std::optional<std::string_view> cutBefore(std::string_view& text, std::string_view separator) {
    std::size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        // `text` stays as it was when the separator is missing.
        return std::nullopt;
    }
    std::string_view head = text.substr(0, at);
    text.remove_prefix(at + separator.size());
    return head;
}

} // namespace

std::optional<ResistorFields> readResistorLine(std::string_view line, std::string_view mark,
                                               std::string_view seriesLabel) {
    if (!line.ends_with("dB")) {
        return std::nullopt;
    }
    line.remove_suffix(2);
    // The cuts run from left to right. A decimal comma does not end the standard value early,
    // because ", " needs the space: "200,00,   0,24%" is cut after 200,00.
    auto desired = cutBefore(line, ";  " + std::string(seriesLabel) + ": ");
    auto standard = desired ? cutBefore(line, ", ") : std::nullopt;
    auto error = standard ? cutBefore(line, "%;  ") : std::nullopt;
    if (!error) {
        return std::nullopt;
    }
    ResistorFields fields{*desired, *standard, *error, line};
    if (!isFixedField(fields[0], 10, 2, mark) || !isFixedField(fields[1], 10, 2, mark) ||
        !isFixedField(fields[2], 6, 2, mark) || !isFixedField(fields[3], 6, 1, mark)) {
        return std::nullopt;
    }
    return fields;
}

std::optional<std::string_view> readMaxErrorLine(std::string_view line, std::string_view mark) {
    if (!line.starts_with(kMaxErrorHead) || !line.ends_with("%")) {
        return std::nullopt;
    }
    std::string_view field = line.substr(kMaxErrorHead.size());
    field.remove_suffix(1);
    if (!isFixedField(field, 6, 2, mark)) {
        return std::nullopt;
    }
    return field;
}

std::optional<std::string_view> readFactTotalLine(std::string_view line, std::string_view mark) {
    if (!line.starts_with(kFactTotalHead)) {
        return std::nullopt;
    }
    std::string_view field = line.substr(kFactTotalHead.size());
    // Anything after the number is still part of the field and makes it fail here.
    if (!isFixedField(field, 10, 2, mark)) {
        return std::nullopt;
    }
    return field;
}

// Looks at the heads alone, so a summary line with a malformed number still counts as one.
bool isSummaryLine(std::string_view line) {
    return line.empty() || line.starts_with(kMaxErrorHead) || line.starts_with(kFactTotalHead);
}

} // namespace stepatt::checks
