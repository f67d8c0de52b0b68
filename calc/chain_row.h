// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace stepatt {

// One resistor of the chain as a run computed it, from the ground end (step 0) up.
struct ChainRow {
    int step = 0;                    // the chart's x: 0 at the ground end
    long double desiredOhm = 0.0L;   // DesiredValue
    long double standardOhm = 0.0L;  // RealValue, the value to fit
    long double errorPercent = 0.0L; // ErrorPercent
    long double targetDb = 0.0L;     // the tap's target attenuation, -A
    long double tapDb = 0.0L;        // TapDb: the attenuation the rounded chain gives there

    bool operator==(const ChainRow&) const = default;
};

} // namespace stepatt
