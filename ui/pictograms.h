#pragma once

#include <QIcon>

namespace stepatt {

// The program's own 32 x 32 icon: a chain of resistors with taps and a wiper arrow.
QIcon ProgramIcon();

// The 16 x 16 printer picture of the print button.
QIcon PrinterGlyph();

} // namespace stepatt
