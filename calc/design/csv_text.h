// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace stepatt {

// A text field of a CSV file the program writes (a label, a note, a value's text), made
// harmless for the spreadsheet that opens it: its bytes that are not UTF-8 as U+FFFD, its
// control characters (a tab, a carriage return, C1, the bidirectional ones) escaped as on a
// terminal ("\u0009"), a leading "=", "+", "-" or "@", which would start a formula, after an
// apostrophe ("'=1+1"), and the whole in double quotes, its quotes doubled, when it holds a
// comma or a quote.
// Numbers are written by csvNumber and are never text fields.
std::string csvText(std::string_view text);

} // namespace stepatt
