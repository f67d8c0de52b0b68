#pragma once

#include <string_view>

namespace stepatt {

// Reads a number as the dB-per-step field holds it; throws EConvertError
// "'<text>' is not a valid floating point value" otherwise. Never raises a floating-point fault
// and leaves the caller's floating-point state as it was.
long double ParseFloatText(std::string_view text);

} // namespace stepatt
