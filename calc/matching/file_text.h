// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace stepatt::matching {

struct FileTextError {
    std::string message; // what is wrong, without the path
};

// The bytes of a regular file of at most `maxBytes`. A folder, a FIFO, a device or a socket is
// refused without being read or waited on, as is a file above the limit (also one that grows
// past it while it is read); the message of that names the limit as the bytes `holder` ("a list
// of measured parts") may have.
std::variant<std::string, FileTextError>
readFileText(const std::filesystem::path& path, std::size_t maxBytes, std::string_view holder);

} // namespace stepatt::matching
