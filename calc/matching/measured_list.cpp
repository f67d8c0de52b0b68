// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/measured_list.h"

#include "calc/design/field_text.h"
#include "calc/design/quoted_text.h"
#include "calc/file_text.h"
#include "calc/text/control_characters.h"
#include "calc/text/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace stepatt::matching {
namespace {

// Turns text into a list of measured resistors, or into one error for the first line that is
// wrong. parseMeasuredText() cuts the text into lines, settles the separator once from the first
// line that is not blank, and passes the lines to parseMeasuredLine(), which splits the fields and
// reads both values with readMeasuredOhm(). The file readers go through readListFile(), which
// limits the size and puts the path before an error's message. The local variants parse the same
// text a second time with "." when the local decimal mark fails.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kMaxFields = 3;

std::string lineText(int line) {
    return "line " + std::to_string(line) + ": ";
}

MeasuredListError lineError(int line, const std::string& message) {
    return {line, lineText(line) + message};
}

bool isBlank(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// Any control character but the tab and the line ends: what no list of parts holds.
std::optional<unsigned char> controlCharacter(std::string_view text) {
    return controlCharacterIn(text, "\t\r\n");
}

// The longest result is four characters and the terminator, so it fits the buffer; code 7 gives
// 0x07.
std::string hexByte(unsigned char code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The fields of a line; a field in double quotes keeps separators, "" in it is one quote.
// Nothing for a quote that is not closed.
std::optional<std::vector<std::string>> splitFields(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        std::string field;
        // Only spaces are skipped before a quote: a tab may be the separator, and skipping it
        // would swallow an empty field.
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        if (at < text.size() && text[at] == '"') {
            for (++at;; ++at) {
                if (at == text.size()) {
                    return std::nullopt;
                }
                // A quote ends the field unless another follows it. In "a""b" the first inner
                // quote is followed by one, so the step below moves to the second and adds it
                // once; the last quote ends the field, leaving a"b.
                if (text[at] == '"' && (at + 1 == text.size() || text[at + 1] != '"')) {
                    break;
                }
                at += text[at] == '"' ? 1 : 0;
                field += text[at];
            }
            ++at;
        }
        // Text between a closing quote and the next separator is kept: "a,b" c becomes a,b c. With
        // no separator left, find() gives npos and the minimum makes that the end of the text.
        const std::size_t end = std::min(text.find(separator, at), text.size());
        field += text.substr(at, end - at);
        // Trimming comes after the quotes are resolved, so blanks at the ends inside quotes go
        // too.
        fields.push_back(std::string(trimmed(field)));
        if (end == text.size()) {
            return fields;
        }
        // After a separator that ends the text, `at` equals the size, and one more round adds an
        // empty field: "470," gives "470" and "".
        at = end + 1;
    }
}

bool hasDigit(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The lines of a text, each without its line end ("\n", "\r\n" or a lone "\r").
std::vector<std::string_view> linesOf(std::string_view text) {
    // The lines are views into `text`, which must outlive them. An empty line between two others
    // is kept, so that counting the lines gives their true numbers; a line end that closes the
    // text adds no line.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        lines.push_back(text.substr(0, end));
        std::size_t next = end;
        if (next < text.size()) {
            next += text.substr(end).starts_with("\r\n") ? 2 : 1;
        }
        text.remove_prefix(next);
    }
    return lines;
}

// What keeps a list file from being read, as a message says it.
std::string readProblem(const FileTextError& error) {
    using Reason = FileTextError::Reason;
    switch (error.reason) {
    case Reason::CannotOpen:
    case Reason::CannotRead:
        return systemErrorText(error);
    case Reason::Folder:
        return "a folder, not a file";
    case Reason::Fifo:
        return "a FIFO, not a file";
    case Reason::Device:
        return "a device, not a file";
    case Reason::Socket:
        return "a socket, not a file";
    case Reason::OtherSpecial:
        // Leaves the switch for the general answer below it.
        break;
    case Reason::TooLarge:
        return tooLargeText(error, kMaxMeasuredFileBytes, "a list of measured parts");
    }
    return "a special file, not a file";
}

// The list in the file at `path`, read by `parse`; every message starts with the path.
template <typename Parse>
MeasuredListOrError readListFile(const std::filesystem::path& path, const Parse& parse) {
    const std::string where = path.string() + ": ";
    std::variant<std::string, FileTextError> text = readFileText(path, kMaxMeasuredFileBytes);
    if (const auto* error = std::get_if<FileTextError>(&text)) {
        return MeasuredListError{0, where + readProblem(*error)};
    }
    // `parse` gets a view of the string held in `text`, which lives until the return; the parts
    // own their labels, so the list may outlive it.
    MeasuredListOrError list = parse(std::get<std::string>(text));
    if (auto* error = std::get_if<MeasuredListError>(&list)) {
        error->message.insert(0, where);
    }
    return list;
}

} // namespace

std::variant<long double, std::string> readMeasuredOhm(std::string_view text,
                                                       std::string_view decimalMark) {
    const std::optional<long double> ohms = design::readResistance(text, decimalMark);
    if (!ohms) {
        // Both messages lack a subject: parseMeasuredLine() puts the name of the value and the
        // quoted field in front.
        return std::string("is not a resistance (470, 4.7k, 4k7, 1M)");
    }
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negative values.
    if (!(*ohms > 0) || !std::isfinite(*ohms)) {
        return std::string("is not a resistance above 0 Ω");
    }
    return *ohms;
}

char fieldSeparator(std::string_view line, std::string_view decimalMark) {
    if (line.find('\t') != std::string_view::npos) {
        return '\t';
    }
    // With a mark of "," the answer is ";" even when the line has none: "470,471" then stays one
    // field and is refused for want of a measured value, instead of being split at what may be a
    // decimal comma.
    if (line.find(';') != std::string_view::npos || decimalMark == ",") {
        return ';';
    }
    return ',';
}

std::string labelLengthProblem(std::string_view label) {
    if (label.size() <= kMaxLabelBytes) {
        return {};
    }
    return "the label is " + std::to_string(label.size()) + " bytes, more than the " +
           std::to_string(kMaxLabelBytes) + " a label may have";
}

MeasuredPartOrError parseMeasuredLine(std::string_view text, char separator,
                                      std::string_view decimalMark, int line) {
    // Comes before the split, so that a binary file is reported as such and not as a quote left
    // open.
    if (const std::optional<unsigned char> code = controlCharacter(text)) {
        return lineError(line, "a control character (" + hexByte(*code) +
                                   "): this is not a list of measured parts");
    }
    const std::optional<std::vector<std::string>> fields = splitFields(text, separator);
    if (!fields) {
        return lineError(line, "a quote is not closed");
    }
    // An empty second field counts as missing, so "470,,A1" gets this message and not one about a
    // value that cannot be read.
    if (fields->size() < 2 || fields->at(1).empty()) {
        return lineError(line, "no measured value; a line holds the nominal value, the measured "
                               "value and a label if any");
    }
    if (fields->size() > kMaxFields) {
        return lineError(line, std::to_string(fields->size()) +
                                   " fields; a line holds the nominal value, the measured value "
                                   "and a label if any");
    }
    MeasuredPart part;
    part.line = line;
    // Pairs each field's name in messages with the member it fills, in the order of the fields, so
    // one loop reads both.
    const std::pair<std::string_view, long double*> values[] = {
        {"the nominal value", &part.nominalOhm}, {"the measured value", &part.measuredOhm}};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const std::variant<long double, std::string> ohms =
            readMeasuredOhm(fields->at(i), decimalMark);
        if (const auto* wrong = std::get_if<std::string>(&ohms)) {
            return lineError(line, std::string(values[i].first) + " " +
                                       design::quotedText(fields->at(i)) + " " + *wrong);
        }
        *values[i].second = std::get<long double>(ohms);
    }
    // U+FFFD takes three bytes in UTF-8, so a label of 127 letters and one stray byte grows from
    // 128 bytes to 130 and is refused.
    if (fields->size() == kMaxFields) {
        // The length of the label as it is kept and written.
        std::string label = withReplacementCharacters(fields->at(2));
        if (std::string problem = labelLengthProblem(label); !problem.empty()) {
            return lineError(line, problem);
        }
        part.label = std::move(label);
    }
    return part;
}

MeasuredListOrError parseMeasuredText(std::string_view text, std::string_view decimalMark) {
    // Left in place, the mark would become part of the first field.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<MeasuredPart> parts;
    std::optional<char> separator;
    int number = 0;
    for (const std::string_view line : linesOf(text)) {
        // Counted before blank lines and the header are skipped, so that errors name the line as
        // an editor shows it.
        ++number;
        if (isBlank(line)) {
            continue;
        }
        // Only the first line that is not blank comes here, and a header sets the separator too:
        // "nominal;measured" chooses ";" for all that follows. A later line without a digit is
        // parsed as a part.
        if (!separator) {
            separator = fieldSeparator(line, decimalMark);
            // A line with a control character is not passed over as a header; it goes on to the
            // parser, which refuses it.
            if (!hasDigit(line) && !controlCharacter(line)) {
                continue; // the header
            }
        }
        MeasuredPartOrError read = parseMeasuredLine(line, *separator, decimalMark, number);
        if (auto* error = std::get_if<MeasuredListError>(&read)) {
            return std::move(*error);
        }
        // Checked once the line has parsed, so a bad line reports its own fault first. A list of
        // exactly the limit passes, even with blank lines after it.
        if (parts.size() == kMaxMeasuredParts) {
            return lineError(number, "more than the " + std::to_string(kMaxMeasuredParts) +
                                         " parts a list may hold");
        }
        parts.push_back(std::move(std::get<MeasuredPart>(read)));
    }
    // A text with nothing but a header and blank lines ends here too.
    if (parts.empty()) {
        return MeasuredListError{0, "no measured parts: the list is empty"};
    }
    return parts;
}

MeasuredListOrError readMeasuredFile(const std::filesystem::path& path,
                                     std::string_view decimalMark) {
    return readListFile(
        path, [&](std::string_view text) { return parseMeasuredText(text, decimalMark); });
}

MeasuredListOrError parseLocalMeasuredText(std::string_view text, std::string_view localMark) {
    MeasuredListOrError local = parseMeasuredText(text, localMark);
    // With a mark of ",", the line "470,471" is one field and fails; read again with "." it splits
    // at the comma into 470 and 471. Any error leads to the second try, but a list that reads in
    // the local mark is never tried again.
    if (std::holds_alternative<MeasuredListError>(local) && localMark != ".") {
        MeasuredListOrError plain = parseMeasuredText(text, ".");
        if (std::holds_alternative<std::vector<MeasuredPart>>(plain)) {
            return plain;
        }
    }
    return local;
}

MeasuredListOrError readLocalMeasuredFile(const std::filesystem::path& path,
                                          std::string_view localMark) {
    // The file is read once and both tries work on the same text, so the path is put before the
    // final message only.
    return readListFile(
        path, [&](std::string_view text) { return parseLocalMeasuredText(text, localMark); });
}

} // namespace stepatt::matching
