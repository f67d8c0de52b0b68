// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace stepatt {

// Inputs the calculation cannot take (a tap list out of order, a load without a positive
// total, ...); what() names what is wrong, for the user to read.
class InputError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace stepatt
