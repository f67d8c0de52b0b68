// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/decimal_mark.h"

namespace stepatt {

namespace {

std::string& currentMark() {
    static std::string mark = ".";
    return mark;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

} // namespace

const std::string& DecimalMark() noexcept {
    return currentMark();
}

void setDecimalMark(std::string_view separator) {
    currentMark() = isSingleCharacter(separator) ? std::string(separator) : std::string(".");
}

bool isSingleCharacter(std::string_view text) noexcept {
    if (text.empty()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    const int length = sequenceLength(lead);
    if (length == 0 || static_cast<int>(text.size()) != length) {
        return false;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        code = (code << 6) | (next & 0x3F);
    }
    constexpr char32_t minimumOf[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code >= minimumOf[length] && code <= 0x10FFFF && !surrogate;
}

} // namespace stepatt
