// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace stepatt {

// Replaces the content of the file at `path` (bytes, as the system names it) with `bytes`, so
// that the file is the old one or the whole new one, never a mix or a part: the new content is
// written to a file without a name in the same folder (O_TMPFILE, where the system has it),
// checked to the last byte, forced to the disk, and only then put in place, directly when the
// file is new, else by a hidden name and a rename over the old one. A link is followed, one that
// names no file yet too (the file is made where it points); the file keeps its permissions. A
// save killed between naming and renaming leaves only that hidden name, locked while its writer
// lives; the next save of the same file removes it. What is not a regular file (a folder, a
// pipe, a device) is refused without opening it, so nothing blocks.
//
// Returns an empty text on success, else why it failed in the system's words ("No space left
// on device").
std::string replaceFileContent(const std::string& path, std::string_view bytes);

} // namespace stepatt
