// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/program_run.h"

#include <string>
#include <vector>

namespace stepatt::test {

// What a run of stepatt-report left.
using ToolResult = ProgramRun;

// Runs the program at `path` with `args`, and with `preload` (a shared library) loaded into it
// first when given; both streams are collected whole, or the standard output goes to
// `outputPath` when given (and `out` stays empty).
ToolResult runProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::string& preload = {}, const std::string& outputPath = {});

// Runs the built stepatt-report so.
ToolResult runTool(const std::vector<std::string>& args, const std::string& preload = {},
                   const std::string& outputPath = {});

} // namespace stepatt::test
