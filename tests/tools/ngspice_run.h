// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/tools/tool_run.h"

#include <map>
#include <string>

namespace stepatt::test {

// ngspice run in batch mode on `netlist` as it stands (`ngspice -b FILE`): its exit code and
// streams.
ToolResult ngspiceBatch(const std::string& netlist);

// Every value ngspice prints for `netlist` run in batch mode: each "name = value" line of its
// output, by name as ngspice prints it (in lower case). A run that does not come to its end, or
// that solved the circuit only by stepping towards it, fails the test with ngspice's messages.
std::map<std::string, double> ngspicePrints(const std::string& netlist);

// The control lines that make ngspice print a value with all the digits of a double.
inline constexpr const char* kAllDigits = "set numdgt=17\n";

} // namespace stepatt::test
