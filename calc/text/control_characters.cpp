// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/control_characters.h"

namespace stepatt {

// Finds control characters at two levels: a byte scan that returns the first one not allowed, and
// a wider test of one code point.
std::optional<unsigned char> controlCharacterIn(std::string_view text,
                                                std::string_view allowed) noexcept {
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would otherwise be negative and pass as below
        // 0x20.
        const auto code = static_cast<unsigned char>(c);
        if ((code < 0x20 || code == 0x7F) && allowed.find(c) == std::string_view::npos) {
            return code;
        }
    }
    return std::nullopt;
}

bool isControlCharacter(char32_t code) noexcept {
    const bool c0OrC1 = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    // Invisible marks that steer text direction; U+202E, for one, shows what follows right to
    // left.
    const bool bidirectional = code == 0x061C || code == 0x200E || code == 0x200F ||
                               (code >= 0x202A && code <= 0x202E) ||
                               (code >= 0x2066 && code <= 0x2069);
    return c0OrC1 || bidirectional;
}

} // namespace stepatt
