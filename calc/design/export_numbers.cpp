// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/export_numbers.h"

#include "calc/text/utf8_text.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace stepatt {
namespace {

// Holds every shortest text of a double or an extended value.
constexpr std::size_t kNumberTextSize = 64;

// Floats bypass the library's dump, so a whole one is written "2" and not "2.0". They must be
// finite, which jsonNumber ensures by giving null for the others.
std::string scalarJson(const ExportJson& value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        return number == 0 && std::signbit(number) ? "-0.0" : shortestDoubleText(number);
    }
    // Strings are repaired before dump sees them, so the replacement follows
    // withReplacementCharacters and not the library's own handler.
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
    // The indent is that of the members, one level deeper than the container. At depth 1 the
    // members get 4 spaces, and the closing bracket, with two taken off, gets 2.
    const std::string indent(static_cast<std::size_t>(2 * (depth + 1)), ' ');
    text += isObject ? "{\n" : "[\n";
    bool first = true;
    for (auto item = value.begin(); item != value.end(); ++item) {
        text += first ? "" : ",\n";
        first = false;
        text += indent;
        if (isObject) {
            // The key goes through scalarJson as a string value, which gives it the same quoting,
            // escaping and UTF-8 repair.
            text += scalarJson(ExportJson(item.key())) + ": ";
        }
        appendJson(text, item.value(), depth + 1);
    }
    text += '\n' + indent.substr(2) + (isObject ? '}' : ']');
}

// The shortest digits of a scientific text ("-1.25e+02") without the exponent ("-125"): a reader
// expects 100000 and 0.0001 in a table, as JavaScript writes them. std::to_chars's own fixed
// notation writes every digit of a large double exactly, not the shortest ones.
std::string positionalText(const char* first, const char* last) {
    const std::string_view scientific(first, static_cast<std::size_t>(last - first));
    // The text must have an exponent, as to_chars's scientific format always writes one; the
    // digits before the mark and the number after it are read separately.
    const std::size_t mark = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (const char c : scientific.substr(0, mark)) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(mark + 1);
    // from_chars takes a leading "-" but not a "+", so the plus sign is stepped over.
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    std::string text = negative ? "-" : "";
    const int pointAfter = exponent + 1; // digits before the decimal point
    // "1.25e-03" has the digits 125 and pointAfter -2, so two zeros follow "0." and the result is
    // "0.00125".
    if (pointAfter <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-pointAfter), '0') + digits;
    } else if (static_cast<std::size_t>(pointAfter) >= digits.size()) {
        // "1e+05" has one digit and pointAfter 6, so five zeros fill it up to "100000".
        text += digits + std::string(static_cast<std::size_t>(pointAfter) - digits.size(), '0');
    } else {
        const auto split = static_cast<std::size_t>(pointAfter);
        // "4.99e+01" has the digits 499 and pointAfter 2, so the point splits them into "49.9".
        text += digits.substr(0, split) + "." + digits.substr(split);
    }
    return text;
}

} // namespace

double exportedDouble(long double value) {
    const auto nearest = static_cast<double>(value);
    // Infinities, NaN and values that a double holds exactly need no second look; NaN must be
    // caught by isfinite, as it never equals itself.
    if (!std::isfinite(value) || static_cast<long double>(nearest) == value) {
        return nearest;
    }
    char text[kNumberTextSize];
    // The detour through decimal text can change the result only for a value exactly halfway
    // between two doubles. For any other, the shortest text lies on the same side of the halfway
    // point as the value.
    const auto written = std::to_chars(text, text + sizeof text, value);
    double reread = nearest;
    // Reading back fails for a text outside the double's range, and the plain conversion then
    // stands.
    if (written.ec != std::errc{} || std::from_chars(text, written.ptr, reread).ec != std::errc{}) {
        return nearest;
    }
    return reread;
}

std::string shortestDoubleText(double value) {
    char text[kNumberTextSize];
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || value == 0 || magnitude < 1e-7 || magnitude >= 1e21) {
        // Zero takes the general format because the scientific one would write "0e+00"; infinities
        // and NaN read the same in either.
        const auto format = std::isfinite(value) && value != 0 ? std::chars_format::scientific
                                                               : std::chars_format::general;
        return std::string(text, std::to_chars(text, text + sizeof text, value, format).ptr);
    }
    return positionalText(
        text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr);
}

std::string csvNumber(long double value) {
    return shortestDoubleText(exportedDouble(value));
}

std::string csvNumber(const std::optional<long double>& value) {
    // None still gives a field, an empty one, so the row keeps its number of commas.
    return value ? csvNumber(*value) : std::string();
}

ExportJson jsonNumber(long double value) {
    const double exported = exportedDouble(value);
    // The test is on the exported double and not on the value, so a finite extended value that
    // becomes infinite as a double is written as null too.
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
