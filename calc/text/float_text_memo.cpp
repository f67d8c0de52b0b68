// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/text/float_text_memo.h"

#include "calc/text/float_parse.h"

#include <algorithm>

namespace stepatt {

// Parses through parseFloatTextIgnoringInexact and, when text and mark both fit the fixed buffers,
// records them with the value for the inline comparison in parseIgnoringInexact.
long double FloatTextMemo::parseAndKeep(std::string_view text, std::string_view mark) {
    m_kept = false; // a failed parse leaves nothing kept
    const long double value = parseFloatTextIgnoringInexact(text, mark);
    if (text.size() <= kTextCapacity && mark.size() <= kMarkCapacity) {
        std::copy(text.begin(), text.end(), m_text);
        m_textSize = text.size();
        std::copy(mark.begin(), mark.end(), m_mark);
        m_markSize = mark.size();
        m_value = value;
        // Set last, once the copies, sizes and value belong together.
        m_kept = true;
    }
    return value;
}

} // namespace stepatt
