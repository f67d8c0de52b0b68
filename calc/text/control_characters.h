// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace stepatt {

// The first C0 control character or DEL of `text` that `allowed` does not hold: what a line of
// a list of parts or a part's label may not hold.
std::optional<unsigned char> controlCharacterIn(std::string_view text,
                                                std::string_view allowed) noexcept;

} // namespace stepatt
