// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pasted_text.h"

namespace stepatt {

// Steps back from the end over "\n" and "\r" alike, so "5\r\n" gives "5" and "\n\n" gives an empty
// string.
QString withoutTrailingLineBreaks(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QLatin1Char('\n') || text[end - 1] == QLatin1Char('\r'))) {
        --end;
    }
    return text.left(end);
}

} // namespace stepatt
