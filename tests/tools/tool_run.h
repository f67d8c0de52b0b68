// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/program_run.h"

#include <string>
#include <vector>

namespace stepatt::test {

// What a run of stepatt-report left.
using ToolResult = ProgramRun;

// Runs the built stepatt-report with `args`, and with `preload` (a shared library) loaded into
// it first when given; both streams are collected whole.
ToolResult runTool(const std::vector<std::string>& args, const std::string& preload = {});

} // namespace stepatt::test
