// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace stepatt {

// Reads a number as the dB-per-step field holds it, with `mark` as its decimal mark; throws
// EConvertError "'<text>' is not a valid floating point value" otherwise. Never raises a
// floating-point fault and leaves the caller's floating-point state as it was.
long double ParseFloatText(std::string_view text, std::string_view mark);

// The same value or the same error, and no fault flag left behind, for a caller that does not
// keep the inexact flag (the recalculation): that flag may come up, which spares the wait for
// reading the flags.
long double parseFloatTextIgnoringInexact(std::string_view text, std::string_view mark);

} // namespace stepatt
