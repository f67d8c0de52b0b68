// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace stepatt {

// The decimal separator of every number text: one Unicode character, held as its UTF-8 bytes.
// Set on the user-interface thread only (start-up and locale changes).
const std::string& DecimalMark() noexcept;

// Sets the mark to `separator` when that is exactly one UTF-8 encoded character, else to ".".
void setDecimalMark(std::string_view separator);

// True when `text` is exactly one well-formed UTF-8 encoded character.
bool isSingleCharacter(std::string_view text) noexcept;

} // namespace stepatt
