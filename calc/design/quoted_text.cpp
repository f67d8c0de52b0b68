// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/quoted_text.h"

#include "calc/text/control_characters.h"
#include "calc/text/utf8_text.h"

#include <cstdio>
#include <vector>

namespace stepatt::design {
namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string escapedCode(unsigned code, const char* format) {
    char text[8];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

// The text as the pieces a message shows, one per character or byte, each escaped as it needs.
std::vector<std::string> shownPieces(std::string_view text, bool quoting) {
    std::vector<std::string> pieces;
    while (!text.empty()) {
        const std::optional<Utf8Character> character = firstUtf8Character(text);
        if (!character) {
            pieces.push_back(escapedCode(static_cast<unsigned char>(text[0]), "\\x%02x"));
            text.remove_prefix(1);
            continue;
        }
        if (isControlCharacter(character->code)) {
            pieces.push_back(escapedCode(character->code, "\\u%04x"));
        } else if (quoting && (character->code == '"' || character->code == '\\')) {
            pieces.push_back(std::string{'\\', text[0]});
        } else {
            pieces.emplace_back(text.substr(0, character->bytes));
        }
        text.remove_prefix(character->bytes);
    }
    return pieces;
}

std::string joined(std::vector<std::string>::const_iterator begin,
                   std::vector<std::string>::const_iterator end) {
    std::string out;
    for (auto piece = begin; piece != end; ++piece) {
        out += *piece;
    }
    return out;
}

} // namespace

std::string escapedText(std::string_view text) {
    const std::vector<std::string> pieces = shownPieces(text, false);
    return joined(pieces.begin(), pieces.end());
}

// Every shown piece takes at least the bytes it stands for, so only the characters that start
// within the first `maxBytes` bytes can show; the 3 bytes after them finish the last of these.
std::string quotedText(std::string_view text, std::size_t maxBytes) {
    const std::string_view examined = text.substr(0, maxBytes + 4);
    const std::vector<std::string> pieces = shownPieces(examined, true);
    std::size_t bytes = 0;
    auto end = pieces.begin();
    while (end != pieces.end() && bytes + end->size() <= maxBytes) {
        bytes += end->size();
        ++end;
    }
    const bool whole = end == pieces.end() && examined.size() == text.size();
    std::string quoted = "\"";
    quoted += joined(pieces.begin(), end);
    quoted += whole ? "\"" : "...\"";
    return quoted;
}

// The same from the end: the last `maxBytes` bytes and the start of the first of their
// characters, the examined part starting at a character where it can.
std::string quotedTail(std::string_view text, std::size_t maxBytes) {
    std::size_t start = text.size() > maxBytes + 4 ? text.size() - (maxBytes + 4) : 0;
    for (int skipped = 0; start > 0 && skipped < 3 && isContinuationByte(text[start]); ++skipped) {
        ++start;
    }
    const std::vector<std::string> pieces = shownPieces(text.substr(start), true);
    std::size_t bytes = 0;
    auto begin = pieces.end();
    while (begin != pieces.begin() && bytes + (begin - 1)->size() <= maxBytes) {
        --begin;
        bytes += begin->size();
    }
    const bool whole = begin == pieces.begin() && start == 0;
    std::string quoted = whole ? "\"" : "\"...";
    quoted += joined(begin, pieces.end());
    quoted += '"';
    return quoted;
}

} // namespace stepatt::design
