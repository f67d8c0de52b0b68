// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace stepatt {

// The first C0 control character or DEL of `text` that `allowed` does not hold: what a line of
// a list of parts or a part's label may not hold.
std::optional<unsigned char> controlCharacterIn(std::string_view text,
                                                std::string_view allowed) noexcept;

// A character that a terminal, a window or a spreadsheet would act on rather than show: the C0
// controls, DEL, the C1 controls (U+0080 to U+009F; U+009B starts a terminal's command) and the
// marks, embeddings, overrides and isolates that reorder bidirectional text (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069). Shown text escapes them.
bool isControlCharacter(char32_t code) noexcept;

} // namespace stepatt
