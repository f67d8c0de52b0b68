// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/file_text.h"
#include "tests/support/scratch_folder.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace stepatt {
namespace {

using Reason = FileTextError::Reason;
using Text = std::variant<std::string, FileTextError>;

constexpr std::size_t kLimit = 64;

class FileTextTest : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        return m_scratch.write(name, text);
    }
    std::filesystem::path at(const std::string& name) const { return m_scratch.path() / name; }

    // Reads `path` on a thread of its own, so that a reader that waits on it fails the test
    // instead of hanging it.
    static Text readWithoutWaiting(const std::filesystem::path& path, std::size_t maxBytes) {
        auto read = std::async(std::launch::async, [&] { return readFileText(path, maxBytes); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Lets a reader blocked on a FIFO go before the test fails.
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
            ADD_FAILURE() << path << ": the reader waits";
        }
        return read.get();
    }

    stepatt::test::ScratchFolder m_scratch{"stepatt-file-text-test-"};
};

std::string textOf(const Text& read) {
    if (const auto* error = std::get_if<FileTextError>(&read)) {
        ADD_FAILURE() << "refused: reason " << static_cast<int>(error->reason) << ", "
                      << systemErrorText(*error);
        return {};
    }
    return std::get<std::string>(read);
}

TEST_F(FileTextTest, ReadsARegularFileUpToTheLimitByteForByte) {
    const std::string binary("\0\xff\r\n\x1b[2J", 8);
    const std::string full(kLimit, 'x');
    EXPECT_EQ(textOf(readFileText(write("empty", ""), kLimit)), "");
    EXPECT_EQ(textOf(readFileText(write("binary", binary), kLimit)), binary);
    EXPECT_EQ(textOf(readFileText(write("full", full), kLimit)), full);
    // A file whose size says nothing of its text (0 bytes) is read to its end all the same.
    EXPECT_NE(textOf(readFileText("/proc/self/status", 1 << 20)).find("Pid:"), std::string::npos);
}

// A UNIX socket bound at `path`, left open for the test to look at; its descriptor.
int boundSocket(const std::filesystem::path& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return socket;
}

TEST_F(FileTextTest, RefusesWhatIsNotARegularFileWithinTheLimitAndSaysWhy) {
    const std::filesystem::path plain = write("plain", "text");
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(at("fifo"), at("link-to-fifo"));
    std::filesystem::create_symlink(at("nowhere"), at("dangling"));
    const int socket = boundSocket(at("socket"));

    struct Case {
        std::filesystem::path path;
        Reason reason;
        int code;                           // of CannotOpen and CannotRead
        std::optional<std::uintmax_t> size; // of TooLarge
    };
    const std::vector<Case> cases{
        {at("missing"), Reason::CannotOpen, ENOENT, {}},
        {at("dangling"), Reason::CannotOpen, ENOENT, {}},
        {plain / "below", Reason::CannotOpen, ENOTDIR, {}},
        {m_scratch.path(), Reason::Folder, 0, {}},
        {at("fifo"), Reason::Fifo, 0, {}},
        {at("link-to-fifo"), Reason::Fifo, 0, {}},
        {at("socket"), Reason::Socket, 0, {}},
        {"/dev/zero", Reason::Device, 0, {}},
        {"/dev/null", Reason::Device, 0, {}},
        {write("over", std::string(kLimit + 1, 'x')), Reason::TooLarge, 0, kLimit + 1},
        // Its size is 0, its text longer than the limit: refused once a byte past it is read.
        {"/proc/self/status", Reason::TooLarge, 0, std::nullopt},
        // Opened, but reading it fails: nothing is mapped at its start.
        {"/proc/self/mem", Reason::CannotRead, EIO, {}},
    };
    for (const Case& c : cases) {
        const Text read = readWithoutWaiting(c.path, kLimit);
        const auto* error = std::get_if<FileTextError>(&read);
        ASSERT_NE(error, nullptr) << c.path;
        EXPECT_EQ(error->reason, c.reason) << c.path;
        EXPECT_EQ(error->code, c.code) << c.path << ": " << systemErrorText(*error);
        EXPECT_EQ(error->size, c.size) << c.path;
    }
    ::close(socket);
}

TEST_F(FileTextTest, AFileWithoutReadPermissionCannotBeOpened) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads a file whatever its permissions";
    }
    const std::filesystem::path locked = write("locked", "text");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const Text read = readFileText(locked, kLimit);
    ASSERT_TRUE(std::holds_alternative<FileTextError>(read));
    EXPECT_EQ(std::get<FileTextError>(read).reason, Reason::CannotOpen);
    EXPECT_EQ(std::get<FileTextError>(read).code, EACCES);
}

TEST_F(FileTextTest, WordsTheSystemsErrorsAndTheLimit) {
    EXPECT_EQ(systemErrorText({Reason::CannotOpen, ENOENT, {}}), "No such file or directory");
    EXPECT_EQ(systemErrorText({Reason::CannotRead, EIO, {}}), "Input/output error");
    EXPECT_EQ(tooLargeText({Reason::TooLarge, 0, 65}, 64, "a list"),
              "the file is 65 bytes, more than the 64 bytes a list may have");
    EXPECT_EQ(tooLargeText({Reason::TooLarge, 0, std::nullopt}, 64, "a list"),
              "the file holds more than the 64 bytes a list may have");
}

} // namespace
} // namespace stepatt
