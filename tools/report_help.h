// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stepatt::report {

// The text of --help after the usage line: what the tool does, every option (the kinds'
// parameters as the rows of their tables give them), and the rules and exit codes.
std::string helpText();

} // namespace stepatt::report
