// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace stepatt {

// The program's decimal mark: one Unicode character, held as its UTF-8 bytes. The window sets it
// from the locale (at start-up and on a locale change, on the user-interface thread only) and
// passes it to the text functions, which never read it themselves.
const std::string& DecimalMark() noexcept;

// Sets the mark to `separator` when that is exactly one UTF-8 encoded character, else to ".".
void setDecimalMark(std::string_view separator);

// True when `text` is exactly one well-formed UTF-8 encoded character.
bool isSingleCharacter(std::string_view text) noexcept;

} // namespace stepatt
