// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace stepatt {

// The writers' JSON: keys in the order they are set.
using ExportJson = nlohmann::ordered_json;

// A number for CSV in C notation: the value narrowed to double, written with %.17g.
std::string csvNumber(long double value);
// The same, empty for none.
std::string csvNumber(const std::optional<long double>& value);

// A number for JSON; JSON has no infinities or NaN: those are null, as is none.
ExportJson jsonNumber(long double value);
ExportJson jsonNumber(const std::optional<long double>& value);

// The document as the writers write it: two spaces of indent, the user's bytes that are not
// UTF-8 replaced rather than refused, a line end after it.
std::string jsonText(const ExportJson& document);

} // namespace stepatt
