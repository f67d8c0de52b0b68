// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stepatt::design {

// A text as a message shows it, safe on a terminal and in a window whatever its bytes: the
// control characters (isControlCharacter: C0, DEL, C1 and the bidirectional controls) escaped
// as JSON writes them ("\u001b", "\u202e"), a byte that is not part of well-formed UTF-8 as
// "\xff"; everything else, a backslash too, as it is. For paths, labels and whole messages.
std::string escapedText(std::string_view text);

// A text as a message quotes it: escaped as above, with its double quotes and backslashes
// escaped too, in double quotes. An escaped text longer than `maxBytes` is cut, at a character
// or escape boundary, to its start followed by "..." (quotedText) or to "..." followed by its
// end (quotedTail), so that the message stays one short readable line whatever the text.
std::string quotedText(std::string_view text, std::size_t maxBytes = 40);
std::string quotedTail(std::string_view text, std::size_t maxBytes = 40);

} // namespace stepatt::design
