// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace stepatt {

// Text pasted or dropped into a spin edit, without the line breaks at its end ("\n", "\r\n",
// "\r", any number of them): a number copied from a terminal or a spreadsheet cell comes with
// one, which the box would hold invisibly and which would keep its text from reading as a
// number. Everything else stays as it came.
QString withoutTrailingLineBreaks(const QString& text);

} // namespace stepatt
