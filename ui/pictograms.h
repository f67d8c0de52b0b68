// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace stepatt {

// The program's own 32 x 32 icon, the one its desktop entry shows too.
QIcon programIcon();

// The 16 x 16 printer picture of the print button.
QIcon printerGlyph();

} // namespace stepatt
