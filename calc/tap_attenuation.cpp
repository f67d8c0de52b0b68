// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/tap_attenuation.h"

#include "calc/extended_math.h"

namespace stepatt {

long double splitDb(long double belowOhms, long double aboveOhms,
                    std::optional<long double> loadOhms) {
    const long double lower =
        loadOhms ? belowOhms * *loadOhms / (belowOhms + *loadOhms) : belowOhms;
    return 20.0L * log10Extended(lower / (lower + aboveOhms));
}

long double tapActualDb(long double belowOhms, long double totalOhms,
                        std::optional<long double> loadOhms) {
    return splitDb(belowOhms, totalOhms - belowOhms, loadOhms);
}

DbRange worstCaseDb(long double belowOhms, long double totalOhms,
                    std::optional<long double> loadOhms, long double tolerance) {
    const long double aboveOhms = totalOhms - belowOhms;
    return {splitDb(belowOhms * (1.0L - tolerance), aboveOhms * (1.0L + tolerance), loadOhms),
            splitDb(belowOhms * (1.0L + tolerance), aboveOhms * (1.0L - tolerance), loadOhms)};
}

} // namespace stepatt
