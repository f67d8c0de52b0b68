// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace stepatt::test {

// What a program run left: its exit code (-1 when it could not start or did not exit by
// itself) and both of its streams, whole.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` as a shell would, in exactly `environment` (NAME=value
// entries, nothing inherited), and waits for it to end. Its output goes to `outputPath` when
// one is given (such as /dev/full), and is then not collected.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment,
                      const std::string& outputPath = {});

} // namespace stepatt::test
