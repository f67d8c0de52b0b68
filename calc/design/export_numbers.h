// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace stepatt {

// The writers' JSON: keys in the order they are set.
using ExportJson = nlohmann::ordered_json;

// The double that the writers write for a value: the nearest one. A value halfway between two
// doubles takes the one its own shortest decimal text reads as, so that a value a user typed
// ("325.9649158", read as extended) is written as they typed it rather than rounded twice.
double exportedDouble(long double value);

// The shortest digits that read back as exactly `value` (std::to_chars), with "." as the mark,
// positional from 1e-7 up to 1e21 and with an exponent beyond: "49.9", "100000", "1e-08", "-0";
// "inf", "-inf" and "nan" for the others.
std::string shortestDoubleText(double value);

// A number for CSV: the shortest text of the value's exported double.
std::string csvNumber(long double value);
// The same, empty for none.
std::string csvNumber(const std::optional<long double>& value);

// A number for JSON; JSON has no infinities or NaN: those are null, as is none.
ExportJson jsonNumber(long double value);
ExportJson jsonNumber(const std::optional<long double>& value);

// The document as the writers write it: two spaces of indent, each number the shortest text
// that reads back as it ("-0.0" for a negative zero, which JSON readers take for an integer
// otherwise), the user's bytes that are not UTF-8 replaced (withReplacementCharacters) rather
// than refused, a line end after it.
std::string jsonText(const ExportJson& document);

} // namespace stepatt
