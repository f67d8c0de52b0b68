// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/program_run.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace stepatt::test {

namespace {

// Starts a program with posix_spawn, its streams sent to two temporary files, waits for it to end,
// then reads the files back and removes them. The exit code keeps its initial -1 unless the
// program started and exited.
std::string slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The texts as the null-terminated list of pointers that posix_spawn takes.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    // The pointers lead into the strings themselves, so `texts` must outlive the list and stay
    // unchanged while it is used.
    std::vector<char*> list;
    for (std::string& text : texts) {
        list.push_back(text.data());
    }
    list.push_back(nullptr);
    return list;
}

} // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const std::string& outputPath) {
    // The streams go to files rather than pipes, so that a program writing much never waits
    // for a reader.
    char outPath[] = "/tmp/stepatt-test-out-XXXXXX";
    char errPath[] = "/tmp/stepatt-test-err-XXXXXX";
    // mkstemp writes the name it chose over the X's, so the arrays must be writable and later name
    // the files to read and remove.
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputPath.empty()) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    } else {
        // Opened without O_CREAT, so the path must already exist.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);

    // By convention the first argument is the program itself.
    std::vector<std::string> argvTexts = {program};
    argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envTexts = environment;
    std::vector<char*> argv = pointers(argvTexts);
    std::vector<char*> envp = pointers(envTexts);

    ProgramRun run;
    pid_t pid = 0;
    if (outFd >= 0 && errFd >= 0 &&
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // An exit with 3 gives 3; an end by a signal gives -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : {outFd, errFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    // Read by path from the start, and only after the wait, when the program has written its last.
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    std::remove(outPath);
    std::remove(errPath);
    return run;
}

} // namespace stepatt::test
