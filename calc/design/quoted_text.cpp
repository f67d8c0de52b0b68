// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/quoted_text.h"

#include <cstdio>

namespace stepatt::design {
namespace {

bool isContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 if there is none
// (the ranges of the Unicode standard's table of well-formed byte sequences).
std::size_t sequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < secondLow || byte(1) > secondHigh) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuationByte(byte(i))) {
            return 0;
        }
    }
    return length;
}

std::string escaped(unsigned char code, const char* format) {
    char text[8];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

std::string quoted(std::string_view text, bool cutBefore, bool cutAfter) {
    std::string out = cutBefore ? "\"..." : "\"";
    while (!text.empty()) {
        const auto code = static_cast<unsigned char>(text[0]);
        std::size_t length = sequenceLength(text);
        if (length == 0) {
            out += escaped(code, "\\x%02x");
            length = 1;
        } else if (code == '"' || code == '\\') {
            out += '\\';
            out += text[0];
        } else if (code < 0x20 || code == 0x7F) {
            out += escaped(code, "\\u%04x");
        } else {
            out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return out + (cutAfter ? "...\"" : "\"");
}

} // namespace

std::string quotedText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return quoted(text, false, false);
    }
    std::size_t end = maxBytes;
    while (end > 0 && isContinuationByte(static_cast<unsigned char>(text[end]))) {
        --end;
    }
    return quoted(text.substr(0, end), false, true);
}

std::string quotedTail(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return quoted(text, false, false);
    }
    std::size_t start = text.size() - maxBytes;
    while (start < text.size() && isContinuationByte(static_cast<unsigned char>(text[start]))) {
        ++start;
    }
    return quoted(text.substr(start), true, false);
}

} // namespace stepatt::design
