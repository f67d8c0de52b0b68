// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace stepatt {

// Reads text as a signed 32-bit integer the way the spin edits do: leading spaces, an optional
// sign, decimal digits or hexadecimal digits after "$", "x" or "0x". Nothing when it does not
// convert.
std::optional<std::int32_t> parseIntegerText(std::string_view text) noexcept;

} // namespace stepatt
