// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/decimal_mark.h"

#include "calc/text/utf8_text.h"

namespace stepatt {

namespace {

// Keeps one mark for the whole process, "." until set; setting assigns to the same string, so a
// reference obtained earlier shows the new mark.
std::string& currentMark() {
    static std::string mark = ".";
    return mark;
}

} // namespace

const std::string& DecimalMark() noexcept {
    return currentMark();
}

void setDecimalMark(std::string_view separator) {
    currentMark() = isSingleCharacter(separator) ? std::string(separator) : std::string(".");
}

bool isSingleCharacter(std::string_view text) noexcept {
    // The first character must span the whole text, so anything after it gives false.
    const std::optional<Utf8Character> first = firstUtf8Character(text);
    return first && first->bytes == text.size();
}

} // namespace stepatt
