// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/tool_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace stepatt::test {

namespace {

std::string slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The environment of the test, with the preload added. AddressSanitizer wants to come first
// among the loaded libraries; a preload of our own is let through.
std::vector<std::string> childEnvironment(const std::string& preload) {
    std::vector<std::string> variables;
    std::string asanOptions = "verify_asan_link_order=0";
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) == 0) {
            continue;
        }
        if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) == 0) {
            asanOptions = std::string(*entry + 13) + ":" + asanOptions;
            continue;
        }
        variables.emplace_back(*entry);
    }
    if (!preload.empty()) {
        variables.push_back("LD_PRELOAD=" + preload);
        variables.push_back("ASAN_OPTIONS=" + asanOptions);
    }
    return variables;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts) {
        list.push_back(text.data());
    }
    list.push_back(nullptr);
    return list;
}

} // namespace

ToolResult runProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::string& preload, const std::string& outputPath) {
    char outPath[] = "/tmp/stepatt-run-out-XXXXXX";
    char errPath[] = "/tmp/stepatt-run-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputPath.empty()) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);

    std::vector<std::string> argvTexts = {path};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = childEnvironment(preload);
    std::vector<char*> argv = pointers(argvTexts);
    std::vector<char*> envp = pointers(envTexts);

    ToolResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    close(errFd);
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    std::remove(outPath);
    std::remove(errPath);
    return result;
}

ToolResult runTool(const std::vector<std::string>& args, const std::string& preload,
                   const std::string& outputPath) {
    return runProgram(STEPATT_REPORT_PATH, args, preload, outputPath);
}

} // namespace stepatt::test
