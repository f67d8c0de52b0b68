// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/files/file_replacement.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace stepatt {

namespace {

// An open file, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

std::string reasonOf(int error) {
    return std::generic_category().message(error);
}

std::string notAFileText(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "it is a named pipe (FIFO), not a file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a file";
    }
    return "it is not a regular file";
}

// As many links as the system follows in one path before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

// Where a file goes: its folder and its name there.
struct Place {
    std::string folder;
    std::string name;
};

Place placeOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The hidden names a save of `name` gives its new content before the rename:
// ".name.saving-PID-N".
std::string hiddenPrefix(const std::string& name) {
    return "." + name + ".saving-";
}

// The file that a link naming no file yet would create, found link by link as the system
// follows them (a relative link from its own folder); the path itself when it is no link.
std::string danglingLinkTarget(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return path;
        }
        std::string named(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), named.data(), named.size());
        if (length < 0) {
            return path;
        }
        named.resize(static_cast<std::size_t>(length));
        path = named.starts_with('/') ? named : placeOf(path).folder + "/" + named;
    }
    return path;
}

std::string hiddenPath(const Place& place) {
    static std::atomic<unsigned> counter = 0;
    return place.folder + "/" + hiddenPrefix(place.name) + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
}

// A hidden name whose writer is gone: no process holds its lock. It is removed only while it
// still names the file that was looked at.
void removeIfAbandoned(int folder, const char* entry) {
    const Descriptor file(
        ::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file.isOpen() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    struct stat named {};
    if (::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        ::unlinkat(folder, entry, 0);
    }
}

// The hidden names earlier saves of the same file left when they were killed.
void removeAbandonedNames(const Place& place) {
    DIR* folder = ::opendir(place.folder.c_str());
    if (!folder) {
        return;
    }
    const std::string prefix = hiddenPrefix(place.name);
    while (const dirent* entry = ::readdir(folder)) {
        if (std::string_view(entry->d_name).starts_with(prefix)) {
            removeIfAbandoned(::dirfd(folder), entry->d_name);
        }
    }
    ::closedir(folder);
}

// The file the new content goes into, without a name where the system allows one (and the
// /proc that gives it its name later), else under a hidden name; locked either way, so that
// another save can tell it from an abandoned one.
struct NewContent {
    Descriptor file;
    std::string hiddenName; // empty while the file has no name
};

int createNewContent(const Place& place, NewContent& content) {
    if (::access("/proc/self/fd", X_OK) == 0) {
        content.file = Descriptor(
            ::open(place.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_t{0666}));
        if (content.file.isOpen()) {
            ::flock(content.file.get(), LOCK_EX);
            return 0;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return errno;
        }
    }
    for (;;) {
        content.hiddenName = hiddenPath(place);
        content.file = Descriptor(::open(content.hiddenName.c_str(),
                                         O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode_t{0666}));
        if (content.file.isOpen()) {
            ::flock(content.file.get(), LOCK_EX);
            return 0;
        }
        if (errno != EEXIST) {
            content.hiddenName.clear();
            return errno;
        }
    }
}

// Every byte, or the error that stopped them; a short write goes on where it stopped.
int writeAll(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(file) == 0 ? 0 : errno;
}

// Gives the unnamed file a name: the target itself when there is none yet, else a hidden one.
int nameNewContent(const Place& place, const std::string& target, bool replacing,
                   NewContent& content) {
    const std::string self = "/proc/self/fd/" + std::to_string(content.file.get());
    if (!replacing) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    for (;;) {
        const std::string hidden = hiddenPath(place);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            content.hiddenName = hidden;
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
}

void syncFolder(const Place& place) {
    const Descriptor folder(::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen()) {
        ::fsync(folder.get());
    }
}

// Puts the written content in place of the target.
int putInPlace(const Place& place, const std::string& target, bool replacing, NewContent& content) {
    removeAbandonedNames(place);
    if (content.hiddenName.empty()) {
        if (const int error = nameNewContent(place, target, replacing, content)) {
            return error;
        }
        if (content.hiddenName.empty()) {
            return 0; // linked as the target itself
        }
    }
    if (::rename(content.hiddenName.c_str(), target.c_str()) != 0) {
        return errno;
    }
    content.hiddenName.clear();
    return 0;
}

} // namespace

std::string replaceFileContent(const std::string& path, std::string_view bytes) {
    std::string target = path;
    struct stat existing {};
    const bool replacing = ::stat(path.c_str(), &existing) == 0;
    if (!replacing && errno != ENOENT) {
        return reasonOf(errno);
    }
    if (!replacing) {
        // A link to a file not made yet stays a link too: the file is made where it points.
        target = danglingLinkTarget(path);
    }
    if (replacing) {
        if (!S_ISREG(existing.st_mode)) {
            return notAFileText(existing.st_mode);
        }
        // A link stays a link: the file it names gets the new content.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const Place place = placeOf(target);
    if (place.name.empty()) {
        return notAFileText(S_IFDIR);
    }
    NewContent content;
    int error = createNewContent(place, content);
    if (!error && replacing) {
        ::fchmod(content.file.get(), existing.st_mode & 07777);
    }
    if (!error) {
        error = writeAll(content.file.get(), bytes);
    }
    if (!error) {
        error = putInPlace(place, target, replacing, content);
    }
    if (!content.hiddenName.empty()) {
        ::unlink(content.hiddenName.c_str());
    }
    if (error) {
        return reasonOf(error);
    }
    syncFolder(place);
    return {};
}

} // namespace stepatt
