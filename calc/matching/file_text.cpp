// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/file_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace stepatt::matching {
namespace {

// What a file that is not a regular one is, for the message; nothing for a regular file.
std::optional<std::string> specialKind(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) {
        return "a folder";
    }
    if (S_ISFIFO(status.st_mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return "a device";
    }
    if (S_ISSOCK(status.st_mode)) {
        return "a socket";
    }
    return "a special file";
}

FileTextError systemError(int code) {
    return {std::strerror(code)};
}

std::string tooLarge(std::size_t maxBytes, std::string_view holder) {
    return "more than the " + std::to_string(maxBytes) + " bytes " + std::string(holder) +
           " may have";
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

} // namespace

std::variant<std::string, FileTextError>
readFileText(const std::filesystem::path& path, std::size_t maxBytes, std::string_view holder) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return systemError(errno);
    }
    if (const std::optional<std::string> kind = specialKind(status)) {
        return FileTextError{*kind + ", not a file"};
    }
    // Not blocking, in case the path became something else since the look.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return systemError(errno);
    }
    if (::fstat(file.get(), &status) != 0) {
        return systemError(errno);
    }
    if (const std::optional<std::string> kind = specialKind(status)) {
        return FileTextError{*kind + ", not a file"};
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        return FileTextError{"the file is " + std::to_string(status.st_size) + " bytes, " +
                             tooLarge(maxBytes, holder)};
    }
    // One byte past the limit tells a file that grew while it was read.
    std::string text(maxBytes + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t count = ::read(file.get(), text.data() + size, text.size() - size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return systemError(errno);
        }
        if (count == 0) {
            break;
        }
        size += static_cast<std::size_t>(count);
    }
    if (size > maxBytes) {
        return FileTextError{"the file holds " + tooLarge(maxBytes, holder)};
    }
    text.resize(size);
    return text;
}

} // namespace stepatt::matching
