// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

namespace stepatt {

// Colours that read in light and dark palettes alike, derived from the palette in use.

// True when the palette's window is dark (a dark desktop theme).
bool isDarkPalette(const QPalette& palette);

// The text of a reason why a field is not valid.
QColor problemTextColour(const QPalette& palette);

// The background of a field that holds an invalid value: the palette's base, tinted red.
QColor problemFieldBase(const QPalette& palette);

// A cell's background for a size from 0 (the base as it is) to 1 (the full warning tint), and
// a text colour that keeps its contrast on it.
struct CellColours {
    QColor background;
    QColor text;
};
CellColours sizeColours(double fraction, const QPalette& palette);

} // namespace stepatt
