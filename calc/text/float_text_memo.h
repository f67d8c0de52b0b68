// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace stepatt {

// parseFloatTextIgnoringInexact for a text that is read again and again, as the recalculation
// reads the dB-per-step text at every pass: a text and mark that read as those of the last
// successful parse, character for character, give the value parsed then; any other text is
// parsed anew, and so is one too long to keep. The parse is a function of the characters alone
// in the one floating-point environment of a run; only the inexact flag it may raise is not
// raised again.
class FloatTextMemo {
public:
    long double parseIgnoringInexact(std::string_view text, std::string_view mark) {
        if (m_kept && text == std::string_view(m_text, m_textSize) &&
            mark == std::string_view(m_mark, m_markSize)) {
            return m_value;
        }
        return parseAndKeep(text, mark);
    }

private:
    static constexpr std::size_t kTextCapacity = 32;
    static constexpr std::size_t kMarkCapacity = 4; // one UTF-8 character

    long double parseAndKeep(std::string_view text, std::string_view mark);

    bool m_kept = false;
    long double m_value = 0.0L;
    std::size_t m_textSize = 0;
    std::size_t m_markSize = 0;
    char m_text[kTextCapacity] = {};
    char m_mark[kMarkCapacity] = {};
};

} // namespace stepatt
