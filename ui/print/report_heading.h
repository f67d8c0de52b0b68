// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/series_table.h"

#include <QString>

namespace stepatt {

// The printout's heading, e.g. "Total 100 kOhm, 27 steps, 2 dB per step, E24". The values
// are taken as the window reports them, out-of-range ones included; dbPerStepText is the
// dB-per-step text as shown, so the heading always matches the report beneath it.
QString reportHeading(int totalKohm, int steps, const QString& dbPerStepText,
                      const SeriesTable& series);

} // namespace stepatt
