// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stepatt::matching {

// One resistor of a batch the builder bought and measured.
struct MeasuredPart {
    long double nominalOhm = 0;  // the value it was sold as
    long double measuredOhm = 0; // what the meter read
    std::string label;           // the builder's bag or strip number, if any
    int line = 0;                // where it came from: its line of the text, or its table row

    friend bool operator==(const MeasuredPart&, const MeasuredPart&) = default;
};

// The most parts a list may hold, and the largest file of one: ten for every part of the
// largest design in four channels, on lines of up to forty bytes.
inline constexpr std::size_t kMaxMeasuredParts = 100'000;
inline constexpr std::size_t kMaxMeasuredFileBytes = 4 << 20;
// The longest label, in bytes: a bag's or a strip's name, short enough that a design file holds
// the most parts with the longest labels (design_file.h).
inline constexpr std::size_t kMaxLabelBytes = 128;

// Why `label` is too long for a part ("the label is 70 bytes, more than the 64 a label may
// have"); empty when it is not.
std::string labelLengthProblem(std::string_view label);

struct MeasuredListError {
    int line = 0;        // the line that is wrong, 0 for the text as a whole
    std::string message; // what is wrong and where, as one line
};

using MeasuredPartOrError = std::variant<MeasuredPart, MeasuredListError>;
using MeasuredListOrError = std::variant<std::vector<MeasuredPart>, MeasuredListError>;

// One value as a table's cell holds it ("4k7", "4.7k", "4700", "4,7 kΩ" with a mark of ","): its
// ohms, positive and finite, or what is wrong with it ("is not a resistance (470, ...)").
std::variant<long double, std::string> readMeasuredOhm(std::string_view text,
                                                       std::string_view decimalMark);

// The field separator of a list: a tab when the line has one (what a spreadsheet copies), else
// ";", else "," unless the decimal mark is ",".
char fieldSeparator(std::string_view line, std::string_view decimalMark);

// One line "nominal, measured[, label]" (a label in double quotes may hold the separator, ""
// for a quote), fields split at `separator`, each value as readMeasuredOhm() takes it; a label's
// bytes that are not UTF-8 become U+FFFD (withReplacementCharacters), as everywhere the label
// goes, and so replaced it may have kMaxLabelBytes. The error names the line as `line`.
MeasuredPartOrError parseMeasuredLine(std::string_view text, char separator,
                                      std::string_view decimalMark, int line);

// A whole list as a file or a paste holds it: one part a line, the separator that its first
// line shows (fieldSeparator()); blank lines are skipped, a first line without a digit is a
// header, a UTF-8 byte order mark is dropped. Refused with the first line that is wrong: a
// control character (the text is not a list), a line that is not a part (its label longer than
// kMaxLabelBytes too), more than kMaxMeasuredParts parts, or no part at all.
MeasuredListOrError parseMeasuredText(std::string_view text, std::string_view decimalMark);

// The list in a file (parseMeasuredText()), of at most kMaxMeasuredFileBytes; anything but a
// regular file is refused without being read. Every message starts with the path.
MeasuredListOrError readMeasuredFile(const std::filesystem::path& path,
                                     std::string_view decimalMark);

// A list typed, pasted or kept where the decimal mark is `localMark`: read in that mark (whose
// values take a point as well), and where it is not "." and the list does not read in it, in "."
// (a CSV file of a program in English, its fields split at commas, which the comma's lists never
// are). A list that reads in neither is refused as it reads in the local mark.
MeasuredListOrError parseLocalMeasuredText(std::string_view text, std::string_view localMark);

// The list in a file (readMeasuredFile()), read as parseLocalMeasuredText() reads a text.
MeasuredListOrError readLocalMeasuredFile(const std::filesystem::path& path,
                                          std::string_view localMark);

} // namespace stepatt::matching
