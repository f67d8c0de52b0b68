// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/export_numbers.h"

#include <cmath>
#include <cstdio>

namespace stepatt {

// Turns extended values into CSV and JSON for export, narrowing each to double first; 17
// significant digits let that double read back exactly.
std::string csvNumber(long double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    return text;
}

std::string csvNumber(const std::optional<long double>& value) {
    return value ? csvNumber(*value) : std::string();
}

ExportJson jsonNumber(long double value) {
    const auto narrowed = static_cast<double>(value);
    // Tested after narrowing, since a finite value such as 1e400 can become infinite as a double.
    return std::isfinite(narrowed) ? ExportJson(narrowed) : ExportJson();
}

ExportJson jsonNumber(const std::optional<long double>& value) {
    return value ? jsonNumber(*value) : ExportJson();
}

std::string jsonText(const ExportJson& document) {
    return document.dump(2, ' ', false, ExportJson::error_handler_t::replace) + '\n';
}

} // namespace stepatt
