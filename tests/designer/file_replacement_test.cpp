// SPDX-License-Identifier: GPL-3.0-or-later
// How the designer writes its files: the whole new content or the old one, whatever fails; what
// is not a file refused; and no copy left where a killed save can leave none.
#include "ui/designer/files/file_replacement.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sched.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Exercises replaceFileContent in two ways: directly in this process, where an empty return means
// success and other text is the reason for failure, and through a separate save program started by
// runSaveProbe, which can fail or be killed without taking the tests down. Many tests put a known
// state into the fixture's folder, save, then compare the content and the list of names, so that a
// leftover temporary file shows. The umask, the file size limit and the SIGXFSZ handling belong to
// the whole process, so tests that change them put them back right after the save.
extern char** environ;

namespace stepatt {
namespace {

namespace fs = std::filesystem;

// A missing file and an empty one both read as an empty string, so whether a file exists has to be
// checked by fs::exists or namesIn.
std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The stream is a temporary, so the text is flushed and the file closed before the function
// returns. A failed write is not reported, which the test that overfills a small disk relies on.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Hidden names are listed too, which is how an abandoned temporary file is noticed. The order of a
// directory_iterator is unspecified, so the names are sorted to be comparable with a fixed list.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of the test's own, gone after it.
class FileReplacement : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. The name of a
        // parameterised test holds a slash, as in WhatIsNotAFile/pipe, so the path can gain a
        // level and needs create_directories.
        m_folder = fs::temp_directory_path() /
                   ("stepatt-replace-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder of the same name may remain from an interrupted run;
        // its files would upset the comparisons of names.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_F(FileReplacement, WritesANewFileWithTheUsualPermissions) {
    const fs::path path = m_folder / "d.stepatt";
    // With a mask of 022 a file asked for with 0666 ends up as 0644, the value expected below.
    // Fixing the mask makes the result independent of the shell that started the test.
    const mode_t mask = ::umask(022);
    EXPECT_EQ(replaceFileContent(path, "new"), "");
    ::umask(mask);
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));
    EXPECT_EQ(namesIn(m_folder), std::vector<std::string>{"d.stepatt"});
}

TEST_F(FileReplacement, ReplacesAFileKeepingItsPermissions) {
    const fs::path path = m_folder / "d.stepatt";
    writeFile(path, "old content, longer than the new");
    // 0640 differs from the 0644 a new file gets under the common mask of 022, so there the check
    // tells kept permissions from default ones.
    fs::permissions(path, fs::perms(0640));
    EXPECT_EQ(replaceFileContent(path, "new"), "");
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(namesIn(m_folder), std::vector<std::string>{"d.stepatt"});
}

TEST_F(FileReplacement, FollowsALinkToTheFileItNames) {
    fs::create_directories(m_folder / "real");
    writeFile(m_folder / "real" / "d.stepatt", "old");
    // The target of the link is relative to the folder the link is in, not to the working
    // directory. Renaming a new file onto the link's own path would replace the link and leave the
    // real file old; the checks below look at both.
    fs::create_symlink("real/d.stepatt", m_folder / "link.stepatt");
    EXPECT_EQ(replaceFileContent(m_folder / "link.stepatt", "new"), "");
    EXPECT_TRUE(fs::is_symlink(m_folder / "link.stepatt"));
    EXPECT_EQ(contentOf(m_folder / "real" / "d.stepatt"), "new");
}

// A link that names no file yet: the file is made where it points, through a chain of links,
// relative or absolute, and the links stay; where it points into no folder, nothing is made.
TEST_F(FileReplacement, FollowsALinkToAFileNotMadeYet) {
    fs::create_directories(m_folder / "real");
    fs::create_symlink("real/d.stepatt", m_folder / "relative.stepatt");
    fs::create_symlink(m_folder / "relative.stepatt", m_folder / "absolute.stepatt");
    EXPECT_EQ(replaceFileContent(m_folder / "absolute.stepatt", "new"), "");
    EXPECT_TRUE(fs::is_symlink(m_folder / "absolute.stepatt"));
    EXPECT_TRUE(fs::is_symlink(m_folder / "relative.stepatt"));
    EXPECT_EQ(contentOf(m_folder / "real" / "d.stepatt"), "new");
    EXPECT_EQ(namesIn(m_folder / "real"), std::vector<std::string>{"d.stepatt"});

    fs::create_symlink("missing/d.stepatt", m_folder / "nowhere.stepatt");
    EXPECT_EQ(replaceFileContent(m_folder / "nowhere.stepatt", "new"), "No such file or directory");
    EXPECT_TRUE(fs::is_symlink(m_folder / "nowhere.stepatt"));
    EXPECT_FALSE(fs::exists(m_folder / "missing"));
}

// What is not a regular file is refused before anything is opened, so nothing waits on it.
struct NotAFile {
    const char* name;
    fs::path (*make)(const fs::path& folder);
    const char* reason;
};

// GoogleTest finds this by the argument's type when it prints a parameter. Otherwise it would dump
// the bytes of the struct, which are pointers.
void PrintTo(const NotAFile& target, std::ostream* out) {
    *out << target.name;
}

fs::path aFolder(const fs::path& folder) {
    fs::create_directories(folder / "sub.stepatt");
    return folder / "sub.stepatt";
}

fs::path aPipe(const fs::path& folder) {
    // Opening a pipe for writing blocks until a reader comes, and there is none here, so a save
    // that opened its target first would hang the test.
    EXPECT_EQ(::mkfifo((folder / "pipe.csv").c_str(), 0600), 0);
    return folder / "pipe.csv";
}

fs::path aSocket(const fs::path& folder) {
    const fs::path path = folder / "socket.csv";
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit in sun_path, a short fixed array; snprintf cuts a longer one, and the
    // socket would then have another name than the one returned.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(server);
    // Closing the descriptor does not remove the name that bind created, so the socket is still
    // there for the save to meet.
    return path;
}

fs::path aDevice(const fs::path&) {
    return "/dev/null";
}

fs::path aMissingFolder(const fs::path& folder) {
    return folder / "missing" / "d.stepatt";
}

fs::path aFolderName(const fs::path& folder) {
    // The trailing slash alone makes this a folder's name: nothing called "new" exists, yet the
    // refusal expected is the one for a folder.
    return folder.string() + "/new/";
}

class FileReplacementRefuses : public FileReplacement,
                               public ::testing::WithParamInterface<NotAFile> {};

TEST_P(FileReplacementRefuses, WhatIsNotAFile) {
    // The target is made inside the test because m_folder exists only once SetUp has run; the
    // parameters themselves are built earlier and so hold a function rather than a path.
    const fs::path path = GetParam().make(m_folder);
    EXPECT_EQ(replaceFileContent(path, "new"), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FileReplacementRefuses,
    ::testing::Values(NotAFile{"folder", aFolder, "it is a folder, not a file"},
                      NotAFile{"pipe", aPipe, "it is a named pipe (FIFO), not a file"},
                      NotAFile{"socket", aSocket, "it is a socket, not a file"},
                      NotAFile{"device", aDevice, "it is a device, not a file"},
                      NotAFile{"missingFolder", aMissingFolder, "No such file or directory"},
                      NotAFile{"folderName", aFolderName, "it is a folder, not a file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A write that stops part way, here at the process's file size limit: the old file stays as it
// was, nothing else is left, and the reason is the system's.
TEST_F(FileReplacement, AWriteThatFailsKeepsTheOldFile) {
    const fs::path path = m_folder / "d.stepatt";
    // The new file comes first, while the folder is still empty; the second round then writes the
    // old file before the limit is lowered.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replacing" : "new");
        if (existing) {
            writeFile(path, "old");
        }
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with EFBIG, whose text is the reason expected below.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // The limit is in bytes, so of the 1000 bytes at most 16 can be written to a file. The
        // hard limit stays as it was, because a process without privileges could not raise it
        // again.
        const rlimit small{16, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string reason = replaceFileContent(path, std::string(1000, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(reason, "File too large");
        EXPECT_EQ(fs::exists(path), existing);
        EXPECT_EQ(namesIn(m_folder),
                  existing ? std::vector<std::string>{"d.stepatt"} : std::vector<std::string>{});
        if (existing) {
            EXPECT_EQ(contentOf(path), "old");
        }
    }
}

// The hidden name of a save that was killed before its rename goes at the next save; one whose
// writer still holds it stays.
TEST_F(FileReplacement, RemovesTheHiddenNamesOfKilledSaves) {
    const fs::path path = m_folder / "d.stepatt";
    writeFile(path, "old");
    writeFile(m_folder / ".d.stepatt.saving-1-0", "abandoned");
    writeFile(m_folder / ".d.stepatt.saving-2-0", "being written");
    writeFile(m_folder / ".e.stepatt.saving-1-0", "another file's");
    // A flock lock belongs to the open file description, so it also conflicts with a second open
    // of the file in this same process; the test can therefore play the other writer itself. Of
    // the three hidden files, saving-1-0 of d.stepatt is unlocked and goes, saving-2-0 is locked
    // and stays, and that of e.stepatt belongs to another target and stays.
    const int held = ::open((m_folder / ".d.stepatt.saving-2-0").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(replaceFileContent(path, "new"), "");
    ::close(held);
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(namesIn(m_folder), (std::vector<std::string>{".d.stepatt.saving-2-0",
                                                           ".e.stepatt.saving-1-0", "d.stepatt"}));
}

// The designer's save run on its own under a preloaded library that fails or kills it.
struct ProbeRun {
    int status = -1;     // the exit status, or -1 when killed
    std::string message; // its standard error
};

// Runs the program and waits for its end, with its standard error sent to a temporary file that is
// read afterwards. When the program cannot be started, the status stays -1 too.
ProbeRun runSaveProbe(const fs::path& path, const std::string& text,
                      const std::vector<std::string>& environment) {
    char errorPath[] = "/tmp/stepatt-save-probe-XXXXXX";
    const int errorFile = ::mkstemp(errorPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errorFile, STDERR_FILENO);
    std::vector<std::string> arguments{STEPATT_SAVE_PROBE, path.string(), text};
    // AddressSanitizer wants to come first among the loaded libraries; the preload is let through.
    std::vector<std::string> variables = environment;
    // Appended after inherited options so that it has the last word: detect_leaks=0 becomes
    // detect_leaks=0:verify_asan_link_order=0. An inherited LD_PRELOAD is dropped, so a call with
    // an empty environment runs the program without a preload.
    std::string asanOptions = "verify_asan_link_order=0";
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "ASAN_OPTIONS=", 13) == 0) {
            asanOptions = std::string(*variable + 13) + ":" + asanOptions;
        } else if (std::strncmp(*variable, "LD_PRELOAD=", 11) != 0) {
            variables.emplace_back(*variable);
        }
    }
    variables.push_back("ASAN_OPTIONS=" + asanOptions);
    // The lists point into the strings and end in the null pointer that posix_spawn requires, so
    // neither vector of strings may change until the program has been started.
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& text : texts) {
            list.push_back(text.data());
        }
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(variables);
    ProbeRun run;
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(errorFile);
    run.message = contentOf(errorPath);
    std::remove(errorPath);
    return run;
}

TEST_F(FileReplacement, AFullDiskKeepsTheOldFileAndSaysSo) {
    const fs::path path = m_folder / "d.stepatt";
    writeFile(path, "old");
    const ProbeRun run = runSaveProbe(
        path, "new content",
        {"LD_PRELOAD=" STEPATT_PRELOAD_FULL_DISK, "STEPATT_FULL_FOLDER=" + m_folder.string()});
    // The program reports a failed save by exit status 1, which also tells it from being killed,
    // seen here as -1.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.message, path.string() + " could not be written: No space left on device\n");
    EXPECT_EQ(contentOf(path), "old");
    EXPECT_EQ(namesIn(m_folder), std::vector<std::string>{"d.stepatt"});
}

// A save killed at any moment leaves the old file, and no copy under a name of the file's own;
// the next save leaves nothing but the new file.
class KilledSave : public FileReplacement, public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledSave, LeavesTheOldFileAndNoCopy) {
    const fs::path path = m_folder / "d.stepatt";
    writeFile(path, "old");
    const ProbeRun killed = runSaveProbe(
        path, "new",
        {"LD_PRELOAD=" STEPATT_PRELOAD_KILLED_SAVE, std::string("STEPATT_KILL_AT=") + GetParam()});
    EXPECT_EQ(killed.status, -1) << killed.message;
    EXPECT_EQ(contentOf(path), "old");
    // A hidden temporary name is tolerated right after the kill, as nothing could clean up by
    // then. The second save, run without the preload, has to remove it, so the final list holds
    // the one file.
    for (const std::string& name : namesIn(m_folder)) {
        EXPECT_TRUE(name == "d.stepatt" || name.starts_with(".d.stepatt.saving-")) << name;
    }
    const ProbeRun next = runSaveProbe(path, "new", {});
    EXPECT_EQ(next.status, 0) << next.message;
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(namesIn(m_folder), std::vector<std::string>{"d.stepatt"});
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledSave, ::testing::Values("linkat", "rename"));

// A real full disk: a small tmpfs, mounted where only this test process sees it. Needs the
// right to mount, which root has.
TEST_F(FileReplacement, ARealFullDiskKeepsTheOldFileAndSaysSo) {
    // The new mount namespace starts as a copy whose mounts may still be shared with the old one;
    // making them private from the root down keeps the tmpfs from spreading back.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no right to mount a file system of the test's own: "
                     << std::strerror(errno);
    }
    const fs::path disk = m_folder / "disk";
    fs::create_directories(disk);
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    const fs::path path = disk / "d.stepatt";
    writeFile(path, "old");
    // 64 KiB is the size of the whole disk and the old file already takes some of it, so this
    // write is cut short and leaves no room.
    writeFile(disk / "filler", std::string(64 * 1024, 'f')); // fills the disk, as far as it goes
    // One size is far below the disk's 65536 bytes and one above it, so the lack of space is met
    // by a small write as well as by a large one.
    for (const std::size_t size : {std::size_t{400}, std::size_t{100'000}}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(replaceFileContent(path, std::string(size, 'x')), "No space left on device");
        EXPECT_EQ(contentOf(path), "old");
        EXPECT_EQ(namesIn(disk), (std::vector<std::string>{"d.stepatt", "filler"}));
    }
    // The started program inherits this mount namespace, so it sees the same full disk.
    const ProbeRun probe = runSaveProbe(path, "new", {});
    EXPECT_EQ(probe.message, path.string() + " could not be written: No space left on device\n");
    EXPECT_EQ(contentOf(path), "old");
    ::umount(disk.c_str());
}

} // namespace
} // namespace stepatt
