// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt {

// A pattern of FormatPattern read once and filled many times: the text between directives is
// copied, and each f/F directive renders the next value, right-aligned in its width.
class CompiledPattern {
public:
    explicit CompiledPattern(std::string_view pattern);

    // Appends the filled pattern to `out`, with `mark` as the decimal mark.
    void appendTo(std::string& out, std::span<const long double> values,
                  std::string_view mark) const;

private:
    struct Piece {
        std::size_t textStart = 0; // literal text, or the directive as written
        std::size_t textLength = 0;
        bool isField = false;
        int width = 0;
        int decimals = 2;
    };

    void appendSlowly(std::string& out, std::span<const long double> values,
                      std::string_view mark) const;

    std::string m_text;
    std::vector<Piece> m_pieces;
    std::size_t m_longestLine = 0;
};

} // namespace stepatt
