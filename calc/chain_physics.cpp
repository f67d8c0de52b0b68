// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/chain_physics.h"

#include "calc/float_environment.h"
#include "calc/tap_attenuation.h"

namespace stepatt {

std::vector<Level> tapPhysics(std::span<const long double> standardOhm,
                              std::optional<long double> loadOhm) {
    // Faults are masked in the environment of the scope: they give infinities and NaN, and the
    // scope's end drops the flags they raised.
    const FloatEnvironmentScope environment;
    long double total = 0.0L;
    for (const long double value : standardOhm) {
        total = total + value;
    }
    std::vector<Level> taps;
    taps.reserve(standardOhm.size());
    long double below = 0.0L; // S
    for (const long double value : standardOhm) {
        below = below + value;
        const long double loaded = loadOhm ? below * *loadOhm / (below + *loadOhm) : below;
        const long double above = total - below;
        Level tap;
        tap.actualDb = tapActualDb(below, total, loadOhm);
        tap.outputOhm = below * above / total;
        tap.inputOhm = above + loaded;
        taps.push_back(tap);
    }
    return taps;
}

} // namespace stepatt
