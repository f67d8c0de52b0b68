// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/export_numbers.h"

#include "calc/text/utf8_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace stepatt {
namespace {

// Holds every shortest text of a double or an extended value.
constexpr std::size_t kNumberTextSize = 64;

std::string scalarJson(const ExportJson& value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        return number == 0 && std::signbit(number) ? "-0.0" : shortestDoubleText(number);
    }
    const ExportJson wellFormed =
        value.is_string()
            ? ExportJson(withReplacementCharacters(value.get_ref<const std::string&>()))
            : value;
    return wellFormed.dump(-1, ' ', false, ExportJson::error_handler_t::replace);
}

// nlohmann's own layout of dump(2), with the numbers written as above.
void appendJson(std::string& text, const ExportJson& value, int depth) {
    const bool isObject = value.is_object();
    if (!isObject && !value.is_array()) {
        text += scalarJson(value);
        return;
    }
    if (value.empty()) {
        text += isObject ? "{}" : "[]";
        return;
    }
    const std::string indent(static_cast<std::size_t>(2 * (depth + 1)), ' ');
    text += isObject ? "{\n" : "[\n";
    bool first = true;
    for (auto item = value.begin(); item != value.end(); ++item) {
        text += first ? "" : ",\n";
        first = false;
        text += indent;
        if (isObject) {
            text += scalarJson(ExportJson(item.key())) + ": ";
        }
        appendJson(text, item.value(), depth + 1);
    }
    text += '\n' + indent.substr(2) + (isObject ? '}' : ']');
}

} // namespace

double exportedDouble(long double value) {
    const auto nearest = static_cast<double>(value);
    if (!std::isfinite(value) || static_cast<long double>(nearest) == value) {
        return nearest;
    }
    char text[kNumberTextSize];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double reread = nearest;
    if (written.ec != std::errc{} || std::from_chars(text, written.ptr, reread).ec != std::errc{}) {
        return nearest;
    }
    return reread;
}

std::string shortestDoubleText(double value) {
    char text[kNumberTextSize];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string csvNumber(long double value) {
    return shortestDoubleText(exportedDouble(value));
}

std::string csvNumber(const std::optional<long double>& value) {
    return value ? csvNumber(*value) : std::string();
}

ExportJson jsonNumber(long double value) {
    const double exported = exportedDouble(value);
    return std::isfinite(exported) ? ExportJson(exported) : ExportJson();
}

ExportJson jsonNumber(const std::optional<long double>& value) {
    return value ? jsonNumber(*value) : ExportJson();
}

std::string jsonText(const ExportJson& document) {
    std::string text;
    appendJson(text, document, 0);
    return text + '\n';
}

} // namespace stepatt
