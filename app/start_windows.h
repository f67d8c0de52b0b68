// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/command_line.h"

#include <memory>

namespace stepatt {

class DesignerWindow;
class TForm1;

// The windows the program starts with. One of the two is set.
struct StartWindows {
    std::unique_ptr<TForm1> form;             // the calculator, which opens the designer itself
    std::unique_ptr<DesignerWindow> designer; // the designer alone; closing it ends the program

    StartWindows();
    StartWindows(StartWindows&&) noexcept;
    StartWindows& operator=(StartWindows&&) noexcept;
    ~StartWindows();
};

// Creates the windows a Run request asks for, not yet shown: the calculator, or with
// --designer or a design file the designer alone (a file, like a double click on it, asks for
// the design and not for the calculator). Throws what the window's creation throws.
StartWindows createStartWindows(const CommandLine& commandLine);

// Shows them. The design file is opened once the designer shows: one that cannot be read is
// reported in the designer's message box, and the designer stays with the design it had.
void showStartWindows(StartWindows& windows, const CommandLine& commandLine);

} // namespace stepatt
