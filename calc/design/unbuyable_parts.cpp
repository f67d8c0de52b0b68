// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/unbuyable_parts.h"

#include "calc/design/value_text.h"
#include "calc/network/rotary_law.h"
#include "calc/series_rounding.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace stepatt::design {
namespace {

// Positions named one by one in a message; the rest are counted.
constexpr std::size_t kNamedPositions = 6;
// How near to a value of the series a standard value is: the series' values are computed as
// an entry times a decade's scale, a few units in the last place from the decimal figure.
constexpr long double kSeriesMatch = 1e-12L;
// Values below this are written with an exponent.
constexpr long double kSmallestWritten = 0.001L;

// Whether `ohms` (1 or more) is a value of the series in some decade.
bool inSeries(long double ohms, const SeriesTable& series) {
    const long double decade = std::floor(std::log10(ohms));
    const long double mantissa = ohms / std::pow(10.0L, decade);
    for (const long double entry : series.decade) {
        if (std::fabs(mantissa - entry) <= kSeriesMatch * entry) {
            return true;
        }
    }
    return false;
}

std::optional<PartFault> faultOf(long double ohms, const SeriesTable& series) {
    if (!(ohms > 0)) {
        return PartFault::NotPositive;
    }
    if (ohms < 1) {
        return PartFault::BelowOneOhm;
    }
    if (!std::isfinite(ohms) || !inSeries(ohms, series)) {
        return PartFault::NotInSeries;
    }
    return std::nullopt;
}

bool hasFault(const std::vector<UnbuyablePart>& parts, PartFault fault) {
    for (const UnbuyablePart& part : parts) {
        if (part.fault == fault) {
            return true;
        }
    }
    return false;
}

// Where a chain's parts come out of the series: a total of nothing; a load far below the total,
// which leaves the taps near the input end fractions of an ohm apart; a series too coarse for
// the steps, where a resistor rounded up passes the next tap and leaves it less than nothing;
// a law so deep that the resistors at the ground end fall below 1 Ω.
// A kind designed from an impedance has parts below 1 Ω where its steps are small against the
// impedance.
void explainChain(UnbuyableParts& unbuyable, const SeriesTable& series, long double totalOhm,
                  std::optional<long double> loadOhm, long double deepestDb) {
    const bool belowOneOhm = hasFault(unbuyable.parts, PartFault::BelowOneOhm);
    // The ground end's resistor of an unloaded chain: the total at the law's deepest tap.
    const long double deepestOhm = totalOhm * network::ratioOfDb(deepestDb);
    if (!(totalOhm > 0)) {
        unbuyable.reason = "the total is not positive";
        unbuyable.remedy = "a positive total";
    } else if (belowOneOhm && deepestOhm < 1) {
        unbuyable.reason = "the total is too small for a law this deep";
        unbuyable.remedy = "a larger total, fewer positions or smaller steps";
    } else if (belowOneOhm && loadOhm && *loadOhm < totalOhm) {
        unbuyable.reason = "the load is too low for this total";
        unbuyable.remedy = "a smaller total, nearer the load";
    } else if (hasFault(unbuyable.parts, PartFault::NotPositive)) {
        unbuyable.reason = "the series " + std::string(series.name) +
                           " is too coarse for these steps (a resistor rounded up passed the next "
                           "tap)";
        unbuyable.remedy = "a finer series or fewer positions";
    } else if (belowOneOhm) {
        unbuyable.reason = "the total is too small for a law this deep";
        unbuyable.remedy = "a larger total, fewer positions or smaller steps";
    } else {
        unbuyable.reason = "the series " + std::string(series.name) + " has no such value";
        unbuyable.remedy = "another series";
    }
}

void explainNetwork(UnbuyableParts& unbuyable, const SeriesTable& series) {
    if (hasFault(unbuyable.parts, PartFault::NotPositive)) {
        unbuyable.reason = "the load is too low for this impedance";
        unbuyable.remedy = "a larger load or a smaller impedance";
    } else if (hasFault(unbuyable.parts, PartFault::BelowOneOhm)) {
        unbuyable.reason = "the impedance is too small for these steps";
        unbuyable.remedy = "a larger impedance or larger steps";
    } else {
        unbuyable.reason = "the series " + std::string(series.name) + " has no such value";
        unbuyable.remedy = "another series";
    }
}

// A value as a parts list writes it, or with an exponent when it is far below any part.
std::string valueText(long double ohms, std::string_view mark) {
    if (ohms == 0 || std::fabs(ohms) >= 1 || !std::isfinite(ohms)) {
        return builderText(ohms, mark);
    }
    if (std::fabs(ohms) >= kSmallestWritten) {
        // Enough digits that a value a hair below 1 Ω does not read as 1 Ω.
        return resistanceText(ohms, 6, mark);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3Lg", ohms);
    std::string written(text);
    if (const std::size_t point = written.find('.'); point != std::string::npos) {
        written.replace(point, 1, mark);
    }
    return written + " Ω";
}

// "2 (-1.38 kΩ, not positive), 5 (...) and 3 more"
std::string positionsText(const std::vector<UnbuyablePart>& parts, std::string_view mark) {
    const std::size_t named = parts.size() > kNamedPositions ? kNamedPositions - 1 : parts.size();
    std::string text;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) {
            text += i + 1 == parts.size() ? " and " : ", ";
        }
        text += std::to_string(parts[i].position) + " (" + valueText(parts[i].standardOhm, mark) +
                ", " + std::string(faultText(parts[i].fault)) + ")";
    }
    if (named < parts.size()) {
        text += " and " + std::to_string(parts.size() - named) + " more";
    }
    return text;
}

} // namespace

std::string_view faultText(PartFault fault) {
    switch (fault) {
    case PartFault::NotPositive:
        return "not positive";
    case PartFault::BelowOneOhm:
        return "below 1 Ω";
    case PartFault::NotInSeries:
        break;
    }
    return "not in the series";
}

UnbuyableParts unbuyableParts(const network::Network& network, const SeriesTable& series,
                              std::optional<long double> totalOhm,
                              std::optional<long double> loadOhm) {
    UnbuyableParts unbuyable;
    unbuyable.group = network.partGroupName();
    for (const network::Part& part : network.parts()) {
        for (const long double ohm : network::physicalOhm(part)) {
            if (const std::optional<PartFault> fault = faultOf(ohm, series)) {
                unbuyable.parts.push_back({part.position, part.name, ohm, *fault});
            }
        }
    }
    if (unbuyable.empty()) {
        return unbuyable;
    }
    if (totalOhm) {
        const long double deepestDb = network.positionCount() > 0 ? network.lawDb(0) : 0;
        explainChain(unbuyable, series, *totalOhm, loadOhm, deepestDb);
    } else {
        explainNetwork(unbuyable, series);
    }
    return unbuyable;
}

std::string unbuyableText(const UnbuyableParts& unbuyable, std::string_view mark) {
    if (unbuyable.empty()) {
        return {};
    }
    std::string group = unbuyable.group;
    if (!group.empty()) {
        group[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(group[0])));
    }
    group += unbuyable.parts.size() == 1 ? " " : "s ";
    return group + positionsText(unbuyable.parts, mark) + " cannot be bought: " + unbuyable.reason +
           "; " + unbuyable.remedy + " would help.";
}

} // namespace stepatt::design
