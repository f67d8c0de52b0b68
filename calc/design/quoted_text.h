// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stepatt::design {

// A text as a message quotes it, in double quotes and safe to show whatever its bytes: quotes,
// backslashes and control characters escaped as JSON writes them ("\u000a"), a byte that is
// not part of well-formed UTF-8 as "\xff". A text longer than `maxBytes` is cut, at a
// character boundary, to its start followed by "..." (quotedText) or to "..." followed by its
// end (quotedTail), so that the message stays one readable line.
std::string quotedText(std::string_view text, std::size_t maxBytes = 40);
std::string quotedTail(std::string_view text, std::size_t maxBytes = 40);

} // namespace stepatt::design
