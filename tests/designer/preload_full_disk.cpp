// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a program before its own code: every write into a file within the folder that
// STEPATT_FULL_FOLDER names fails as on a full disk (ENOSPC), as write(2), writev(2) and
// pwrite(2) are called; any other write goes through.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

bool inFullFolder(int descriptor) {
    const char* folder = std::getenv("STEPATT_FULL_FOLDER");
    if (!folder || !*folder) {
        return false;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0) {
        return false;
    }
    target[length] = '\0';
    const std::size_t prefix = std::strlen(folder);
    return std::strncmp(target, folder, prefix) == 0 && target[prefix] == '/';
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t write(int descriptor, const void* data, std::size_t size) {
    static const auto real = next<ssize_t (*)(int, const void*, std::size_t)>("write");
    if (inFullFolder(descriptor)) {
        errno = ENOSPC;
        return -1;
    }
    return real(descriptor, data, size);
}

extern "C" ssize_t writev(int descriptor, const iovec* parts, int count) {
    static const auto real = next<ssize_t (*)(int, const iovec*, int)>("writev");
    if (inFullFolder(descriptor)) {
        errno = ENOSPC;
        return -1;
    }
    return real(descriptor, parts, count);
}

extern "C" ssize_t pwrite64(int descriptor, const void* data, std::size_t size, off_t offset) {
    static const auto real = next<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite64");
    if (inFullFolder(descriptor)) {
        errno = ENOSPC;
        return -1;
    }
    return real(descriptor, data, size, offset);
}
