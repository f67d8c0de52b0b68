// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/tap_attenuation.h"

#include "calc/extended_math.h"

namespace stepatt {

long double splitDb(long double belowOhm, long double aboveOhm,
                    std::optional<long double> loadOhm) {
    const long double lower = loadOhm ? belowOhm * *loadOhm / (belowOhm + *loadOhm) : belowOhm;
    return 20.0L * log10Extended(lower / (lower + aboveOhm));
}

long double tapActualDb(long double belowOhm, long double totalOhm,
                        std::optional<long double> loadOhm) {
    return splitDb(belowOhm, totalOhm - belowOhm, loadOhm);
}

DbRange worstCaseDb(long double belowOhm, long double totalOhm, std::optional<long double> loadOhm,
                    long double tolerance) {
    const long double aboveOhm = totalOhm - belowOhm;
    return {splitDb(belowOhm * (1.0L - tolerance), aboveOhm * (1.0L + tolerance), loadOhm),
            splitDb(belowOhm * (1.0L + tolerance), aboveOhm * (1.0L - tolerance), loadOhm)};
}

} // namespace stepatt
