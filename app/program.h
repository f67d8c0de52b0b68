// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace stepatt {

class TForm1;

// The program: sets the floating-point environment the calculation is written for, reads the
// command line (help, version and mistakes end here, without a
// window), creates the application and the main window, or the designer alone, shows it and
// runs the event loop. `created`, when set, is called with the main window once it is created,
// just before it is shown.
// Returns the exit status.
int runProgram(int argc, char** argv, const std::function<void(TForm1&)>& created = {});

} // namespace stepatt
