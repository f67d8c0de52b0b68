// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace stepatt::test {

// The lines of `text`, without their line feeds; a last line feed ends the last line.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        all.push_back(line);
    }
    return all;
}

// The fields of a line of a table that quotes nothing; a last separator ends the last field.
inline std::vector<std::string> fields(const std::string& line, char separator = ',') {
    std::vector<std::string> all;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) {
        all.push_back(field);
    }
    return all;
}

} // namespace stepatt::test
