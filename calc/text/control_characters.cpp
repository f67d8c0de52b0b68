// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/control_characters.h"

namespace stepatt {

// Scans byte by byte and returns the first control byte that `allowed` lacks; the unsigned cast
// keeps UTF-8 bytes from 0x80 up out of the range test.
std::optional<unsigned char> controlCharacterIn(std::string_view text,
                                                std::string_view allowed) noexcept {
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if ((code < 0x20 || code == 0x7F) && allowed.find(c) == std::string_view::npos) {
            return code;
        }
    }
    return std::nullopt;
}

} // namespace stepatt
