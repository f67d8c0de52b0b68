// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stepatt::design {

// A JSON document whose decimal numbers are extended values.
using ExtendedJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                          std::uint64_t, long double>;

struct JsonTreeError {
    std::string message;
};

// Reads one JSON document (RFC 8259, no comments, nothing after it). Every decimal number
// becomes the extended value nearest to its text (integers stay integers); a number too
// large for extended, a key given twice in one object or nesting deeper than `maxDepth` is
// refused like a syntax error. Errors name the line and column, or the path of the value.
std::variant<ExtendedJson, JsonTreeError> parseJsonTree(std::string_view text, int maxDepth);

} // namespace stepatt::design
