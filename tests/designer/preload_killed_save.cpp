// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a program before its own code: the program is killed (SIGKILL, which nothing can
// catch) at the call that STEPATT_KILL_AT names, "linkat" or "rename", as a save can be killed
// at any moment; the call itself never runs.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

void killAt(const char* call) {
    const char* chosen = std::getenv("STEPATT_KILL_AT");
    if (chosen && std::strcmp(chosen, call) == 0) {
        ::kill(::getpid(), SIGKILL);
    }
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    killAt("linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    killAt("rename");
    return real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    killAt("rename");
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) {
    static const auto real =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    killAt("rename");
    return real(fromFolder, from, toFolder, to, flags);
}
