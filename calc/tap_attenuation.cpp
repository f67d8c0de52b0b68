// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/tap_attenuation.h"

namespace stepatt {

// Evaluates the loaded tap twice, with its lower and upper resistances moved to opposite ends of
// the tolerance band, while the load keeps its given value both times.
DbRange worstCaseDb(long double belowOhm, long double totalOhm, std::optional<long double> loadOhm,
                    long double tolerance) {
    const long double aboveOhm = totalOhm - belowOhm;
    return {loadedTapDb(belowOhm * (1.0L - tolerance), UpperPart{aboveOhm * (1.0L + tolerance)},
                        loadOhm),
            loadedTapDb(belowOhm * (1.0L + tolerance), UpperPart{aboveOhm * (1.0L - tolerance)},
                        loadOhm)};
}

} // namespace stepatt
