// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/file_text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace stepatt {
namespace {

using Reason = FileTextError::Reason;

// What a file that is not a regular one is; nothing for a regular file.
std::optional<Reason> specialReason(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) {
        return Reason::Folder;
    }
    if (S_ISFIFO(status.st_mode)) {
        return Reason::Fifo;
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return Reason::Device;
    }
    if (S_ISSOCK(status.st_mode)) {
        return Reason::Socket;
    }
    return Reason::OtherSpecial;
}

FileTextError failed(Reason reason) {
    return {reason, errno, std::nullopt};
}

// Closes the descriptor when the reading ends, however it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The text of the open regular file whose size is `size`. The buffer is as large as the file
// and one byte more; it grows, up to one byte past the limit, only if the file grows while it
// is read, and that byte tells a file that grew past the limit.
std::variant<std::string, FileTextError> readOpenFile(const Descriptor& file, std::size_t size,
                                                      std::size_t maxBytes) {
    std::string text(size + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == text.size()) {
            if (length > maxBytes) {
                break;
            }
            text.resize(std::min(2 * length, maxBytes + 1));
        }
        const ssize_t got = ::read(file.get(), text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failed(Reason::CannotRead);
        }
        if (got == 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    if (length > maxBytes) {
        return FileTextError{Reason::TooLarge, 0, std::nullopt};
    }
    text.resize(length);
    return text;
}

} // namespace

std::variant<std::string, FileTextError> readFileText(const std::filesystem::path& path,
                                                      std::size_t maxBytes) {
    // Told before it is opened: opening a FIFO, a socket or a device can block, or do something.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return failed(Reason::CannotOpen);
    }
    if (const std::optional<Reason> special = specialReason(status)) {
        return FileTextError{*special, 0, std::nullopt};
    }
    // Not blocking, and looked at again, in case the path became something else since.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        return failed(Reason::CannotOpen);
    }
    if (const std::optional<Reason> special = specialReason(status)) {
        return FileTextError{*special, 0, std::nullopt};
    }
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > maxBytes) {
        return FileTextError{Reason::TooLarge, 0, size};
    }
    return readOpenFile(file, static_cast<std::size_t>(size), maxBytes);
}

std::string systemErrorText(const FileTextError& error) {
    return std::generic_category().message(error.code);
}

std::string tooLargeText(const FileTextError& error, std::size_t maxBytes,
                         std::string_view holder) {
    const std::string limit =
        "more than the " + std::to_string(maxBytes) + " bytes " + std::string(holder) + " may have";
    if (!error.size) {
        return "the file holds " + limit;
    }
    return "the file is " + std::to_string(*error.size) + " bytes, " + limit;
}

} // namespace stepatt
