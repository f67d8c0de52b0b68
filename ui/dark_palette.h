// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>

namespace stepatt {

// A dark desktop theme's palette, for the pictures and checks of the windows under one.
QPalette darkDesktopPalette();

} // namespace stepatt
