// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/report_options.h"

namespace stepatt::report {

// Only tolerancePercent decides; trials or a seed without it have no effect here.
std::optional<ToleranceSettings> Options::toleranceSettings() const {
    if (!tolerancePercent) {
        return std::nullopt;
    }
    // The defaults come from the type itself, so they are kept in one place. A seed given as 0
    // stays 0, since value_or looks at presence, not value.
    const ToleranceSettings defaults;
    return ToleranceSettings{toleranceFraction(*tolerancePercent), trials.value_or(defaults.trials),
                             seed.value_or(defaults.seed)};
}

// A threshold alone yields nothing: twoPart must be set as well.
std::optional<TwoPartRule> Options::twoPartRule() const {
    if (!twoPart) {
        return std::nullopt;
    }
    const TwoPartRule defaults;
    return TwoPartRule{twoPartAbovePercent.value_or(defaults.abovePercent),
                       tolerancePercent ? toleranceFraction(*tolerancePercent)
                                        : defaults.minimumShare};
}

std::optional<std::string_view> doubleOutputOption(Output output) {
    switch (output) {
    case Output::Csv:
        return "--csv";
    case Output::Json:
        return "--json";
    case Output::Parts:
        return "--parts";
    case Output::Bill:
        return "--bill";
    case Output::CheckSheet:
        return "--check-sheet";
    // Report, Points, Spice and Firmware end here, as would any output added later.
    default:
        return std::nullopt;
    }
}

} // namespace stepatt::report
