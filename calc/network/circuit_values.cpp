// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/circuit_values.h"

#include <charconv>

namespace stepatt::network {

// Narrows to double and writes the fewest digits that read back as it: 4700.5 gives "4700.5 Ω".
std::string ohmText(long double ohms) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(ohms));
    return std::string(text, result.ptr) + " Ω";
}

} // namespace stepatt::network
