// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace stepatt::report {

// The whole of stepatt-report: reads the arguments (the program's name first), writes the
// report, the points, CSV or JSON to the standard output and any message to the standard
// error, and returns the exit status. main() of the tool and its fuzz target call it.
int reportToolMain(int argc, char** argv);

} // namespace stepatt::report
