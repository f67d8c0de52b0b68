// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace stepatt::test {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program at `path` with `args`, and with `preload` (a shared library) loaded into it
// first when given; both streams are collected whole, or the standard output goes to
// `outputPath` when given (and `out` stays empty).
ToolResult runProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::string& preload = {}, const std::string& outputPath = {});

// Runs the built stepatt-report so.
ToolResult runTool(const std::vector<std::string>& args, const std::string& preload = {},
                   const std::string& outputPath = {});

} // namespace stepatt::test
