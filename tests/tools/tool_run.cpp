// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/tool_run.h"

#include <cstring>
#include <unistd.h>

namespace stepatt::test {

namespace {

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

} // namespace

ToolResult runProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::string& preload, const std::string& outputPath) {
    return test::runProgram(path, args, childEnvironment(preload), outputPath);
}

ToolResult runTool(const std::vector<std::string>& args, const std::string& preload,
                   const std::string& outputPath) {
    return runProgram(STEPATT_REPORT_PATH, args, preload, outputPath);
}

} // namespace stepatt::test
