// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/compiled_pattern.h"

#include "calc/text/fixed_text.h"

#include <algorithm>
#include <cstring>

namespace stepatt {

namespace {

constexpr std::size_t kLineCapacity = 512;
// Copies run in whole blocks of this size, past the end of short texts: every source and
// target below has that much room to spare, and a fixed-size copy needs no library call.
constexpr std::size_t kBlock = 16;

void copyInBlocks(char* target, const char* source, std::size_t length) {
    for (std::size_t done = 0; done < length; done += kBlock) {
        std::memcpy(target + done, source + done, kBlock);
    }
}

constexpr int kDefaultDecimals = 2;
constexpr int kMaxDecimals = 18;

// Reads decimal digits at `pos`; the value saturates so that absurd widths stay harmless.
int readNumber(std::string_view pattern, std::size_t& pos) {
    int number = 0;
    while (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9') {
        if (number < 100000) {
            number = number * 10 + (pattern[pos] - '0');
        }
        ++pos;
    }
    return number;
}

} // namespace

CompiledPattern::CompiledPattern(std::string_view pattern) : m_text(pattern) {
    m_text.append(kBlock, '\0'); // room for block copies of the last piece
    const auto addLiteral = [this](std::size_t start, std::size_t length) {
        if (length == 0) {
            return;
        }
        if (!m_pieces.empty() && !m_pieces.back().isField &&
            m_pieces.back().textStart + m_pieces.back().textLength == start) {
            m_pieces.back().textLength += length;
        } else {
            m_pieces.push_back({start, length});
        }
    };
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const std::size_t percent = std::min(pattern.find('%', pos), pattern.size());
        addLiteral(pos, percent - pos);
        if (percent == pattern.size()) {
            break;
        }
        pos = percent + 1;
        if (pos < pattern.size() && pattern[pos] == '%') {
            addLiteral(pos, 1); // "%%" writes the second one
            ++pos;
            continue;
        }
        Piece field{percent, 0, true};
        field.width = readNumber(pattern, pos);
        if (pos < pattern.size() && pattern[pos] == '.') {
            ++pos;
            const int precision = readNumber(pattern, pos);
            field.decimals = precision <= kMaxDecimals ? precision : kDefaultDecimals;
        }
        if (pos < pattern.size() && (pattern[pos] == 'f' || pattern[pos] == 'F')) {
            ++pos;
            field.textLength = pos - percent;
            m_pieces.push_back(field);
            m_longestLine += static_cast<std::size_t>(field.width) + kFixedTextCapacity;
        } else {
            // Not a directive of ours: the "%" stays, and copying goes on after it.
            addLiteral(percent, 1);
            pos = percent + 1;
        }
    }
    for (const Piece& piece : m_pieces) {
        m_longestLine += piece.textLength;
    }
}

void CompiledPattern::appendTo(std::string& out, std::span<const long double> values,
                               std::string_view mark) const {
    requireMarkFits(mark);
    if (m_longestLine > kLineCapacity) {
        appendSlowly(out, values, mark);
        return;
    }
    char line[kLineCapacity + kBlock];
    char* end = line;
    std::size_t next = 0;
    for (const Piece& piece : m_pieces) {
        if (piece.isField && next < values.size()) {
            end = writeFixedField(end, values[next++], piece.width, piece.decimals, mark);
        } else {
            // Literal text, or a directive without a value left, kept as written.
            copyInBlocks(end, m_text.data() + piece.textStart, piece.textLength);
            end += piece.textLength;
        }
    }
    out.append(line, static_cast<std::size_t>(end - line));
}

void CompiledPattern::appendSlowly(std::string& out, std::span<const long double> values,
                                   std::string_view mark) const {
    std::size_t next = 0;
    std::string field;
    for (const Piece& piece : m_pieces) {
        if (piece.isField && next < values.size()) {
            field.resize(static_cast<std::size_t>(piece.width) + kFixedTextCapacity + kBlock);
            char* end =
                writeFixedField(field.data(), values[next++], piece.width, piece.decimals, mark);
            out.append(field.data(), static_cast<std::size_t>(end - field.data()));
        } else {
            out.append(m_text, piece.textStart, piece.textLength);
        }
    }
}

} // namespace stepatt
