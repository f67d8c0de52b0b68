// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/field_text.h"

#include "calc/design/extended_text.h"
#include "calc/design/quoted_text.h"
#include "calc/input_error.h"
#include "calc/resistance_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace stepatt::design {
namespace {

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

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number in JSON's syntax: "." for the mark, a leading zero before a bare point, a
// trailing point dropped, no "+".
std::optional<std::string> jsonSpelling(std::string_view text, std::string_view mark) {
    std::string out;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-') {
            out += '-';
        }
        text.remove_prefix(1);
    }
    bool point = false;
    bool digit = false;
    while (!text.empty()) {
        const bool isMark = !mark.empty() && text.starts_with(mark);
        if (text.front() == '.' || isMark) {
            if (point) {
                return std::nullopt;
            }
            point = true;
            if (out.empty() || out == "-") {
                out += '0';
            }
            out += '.';
            text.remove_prefix(isMark ? mark.size() : 1);
            continue;
        }
        if (!isDigit(text.front())) {
            break;
        }
        digit = true;
        out += text.front();
        text.remove_prefix(1);
    }
    if (!digit) {
        return std::nullopt;
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
        out += text; // the exponent as it stands; parseJsonNumber checks it
    } else if (!text.empty()) {
        return std::nullopt;
    }
    // Leading zeros are not JSON ("007"); a number keeps one before its point.
    const std::size_t first = out.starts_with('-') ? 1 : 0;
    std::size_t zeros = 0;
    while (first + zeros + 1 < out.size() && out[first + zeros] == '0' &&
           isDigit(out[first + zeros + 1])) {
        ++zeros;
    }
    out.erase(first, zeros);
    return out;
}

bool isListSeparator(char c, std::string_view mark) {
    return isSpace(c) || c == ';' || (c == ',' && mark != ",");
}

} // namespace

std::optional<long double> readDecimal(std::string_view text, std::string_view mark) {
    const std::optional<std::string> spelling = jsonSpelling(trimmed(text), mark);
    if (!spelling) {
        return std::nullopt;
    }
    return parseJsonNumber(*spelling);
}

std::optional<long double> readResistance(std::string_view text, std::string_view mark) {
    text = trimmed(text);
    for (const std::string_view unit : {"Ω", "ohm", "Ohm"}) {
        if (text.ends_with(unit)) {
            text = trimmed(text.substr(0, text.size() - unit.size()));
            break;
        }
    }
    // The report tool's syntax, with "." for the point: the locale's mark becomes one, and a
    // space before the multiplier goes.
    std::string plain;
    while (!text.empty()) {
        if (!mark.empty() && mark != "." && text.starts_with(mark)) {
            plain += '.';
            text.remove_prefix(mark.size());
            continue;
        }
        const bool spaceBeforeLetter =
            text.front() == ' ' && trimmed(text).find_first_of("kKM") == 0;
        if (!spaceBeforeLetter) {
            plain += text.front();
        }
        text.remove_prefix(1);
    }
    if (plain.empty()) {
        return std::nullopt;
    }
    try {
        return parseResistance(plain);
    } catch (const InputError&) {
        return std::nullopt;
    }
}

std::optional<std::int64_t> readWholeNumber(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::variant<std::vector<long double>, ListProblem> readDecimalList(std::string_view text,
                                                                    std::string_view mark) {
    std::vector<long double> values;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isListSeparator(text[at], mark)) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && !isListSeparator(text[at], mark)) {
            ++at;
        }
        const std::string_view entry = text.substr(start, at - start);
        const std::optional<long double> value = readDecimal(entry, mark);
        if (!value) {
            const std::size_t index = values.size();
            std::string reason = quotedText(entry) + ", is not a number";
            std::string message = "entry " + std::to_string(index + 1) + ", " + reason;
            return ListProblem{index, std::move(reason), std::move(message)};
        }
        values.push_back(*value);
    }
    return values;
}

std::string decimalListText(const std::vector<long double>& values, std::string_view mark) {
    const std::string separator = mark == "," ? "; " : ", ";
    std::string text;
    for (const long double value : values) {
        if (!text.empty()) {
            text += separator;
        }
        text += decimalText(value, mark);
    }
    return text;
}

std::string decimalText(long double value, std::string_view mark) {
    std::string text = shortestText(value);
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, mark);
    }
    return text;
}

} // namespace stepatt::design
