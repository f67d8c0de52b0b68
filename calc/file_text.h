// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stepatt {

// Why the text of a file was not read. Each reader words it for what its files hold.
struct FileTextError {
    enum class Reason {
        CannotOpen, // the path names nothing that can be opened: `code` says why
        // Something other than a regular file, neither opened for reading nor waited on.
        Folder,
        Fifo,
        Device,
        Socket,
        OtherSpecial,
        // Above the limit: `size` when the file's size told it, none when the file grew past
        // the limit while it was read.
        TooLarge,
        CannotRead, // opened, but a read failed: `code` says why
    };
    Reason reason = Reason::CannotOpen;
    int code = 0; // the errno of CannotOpen and CannotRead
    std::optional<std::uintmax_t> size{};
};

// The bytes of the regular file at `path`, at most `maxBytes` of them. A folder, a FIFO, a
// device or a socket is refused without being read or waited on (also one that the path names
// only by the time it is opened), as is a file above the limit, before it is read when its size
// tells it, and once one byte past the limit is read when it grows while it is read.
std::variant<std::string, FileTextError> readFileText(const std::filesystem::path& path,
                                                      std::size_t maxBytes);

// The system's text of a CannotOpen or CannotRead error, "No such file or directory".
std::string systemErrorText(const FileTextError& error);

// "the file is 83886080 bytes, more than the 67108864 bytes a design file may have", or "the
// file holds more than ..." of one that grew past the limit; `holder` names what the file is.
std::string tooLargeText(const FileTextError& error, std::size_t maxBytes, std::string_view holder);

} // namespace stepatt
