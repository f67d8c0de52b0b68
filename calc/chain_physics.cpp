// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/chain_physics.h"

#include "calc/extended_math.h"
#include "calc/float_environment.h"

namespace stepatt {

std::vector<TapPhysics> tapPhysics(std::span<const long double> standardOhm,
                                   std::optional<long double> loadOhm) {
    // Faults are masked in the environment of the scope: they give infinities and NaN, and the
    // scope's end drops the flags they raised.
    const FloatEnvironmentScope environment;
    long double total = 0.0L;
    for (const long double value : standardOhm) {
        total = total + value;
    }
    std::vector<TapPhysics> taps;
    taps.reserve(standardOhm.size());
    long double below = 0.0L; // S
    for (const long double value : standardOhm) {
        below = below + value;
        const long double loaded = loadOhm ? below * *loadOhm / (below + *loadOhm) : below;
        const long double above = total - below;
        TapPhysics tap;
        tap.actualDb = log10Extended(loaded / (loaded + total - below)) * 20.0L;
        tap.outputOhm = below * above / total;
        tap.inputOhm = above + loaded;
        taps.push_back(tap);
    }
    return taps;
}

} // namespace stepatt
