// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace stepatt {

// Attenuation in dB at a tap with `belowOhm` between it and ground and `aboveOhm` between it
// and the input, the load (if any) across the lower part: 20 log10(P / (P + above)), with P the
// lower part in parallel with the load.
long double splitDb(long double belowOhm, long double aboveOhm, std::optional<long double> loadOhm);

// What the builder measures at a tap of the finished chain: `belowOhm` is the sum of the
// values up to and including the tap's resistor (ground end first), `totalOhm` the sum of all.
long double tapActualDb(long double belowOhm, long double totalOhm,
                        std::optional<long double> loadOhm);

struct DbRange {
    long double lowDb = 0.0L;
    long double highDb = 0.0L;
};

// The lowest and highest attenuation of a tap when every resistor may lie anywhere within
// its value x (1 - tolerance .. 1 + tolerance). The attenuation falls as the lower part shrinks
// and the upper part grows, so the extremes have the two parts at opposite ends of their bands.
DbRange worstCaseDb(long double belowOhm, long double totalOhm, std::optional<long double> loadOhm,
                    long double tolerance);

} // namespace stepatt
