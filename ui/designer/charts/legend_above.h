// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCustomPlot;

namespace stepatt {

// Moves the plot's legend out of its axes into a row of its own above them, centred and as wide
// as its entries, its entries side by side: there it covers no data, whatever the data.
void placeLegendAbove(QCustomPlot& plot);

} // namespace stepatt
