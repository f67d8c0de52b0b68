// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stepatt::report {

// Arguments that make no sense: `reason` names the argument and what is wrong with it.
struct UsageError {
    std::string reason;
};

} // namespace stepatt::report
