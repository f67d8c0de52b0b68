// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/network.h"
#include "calc/series_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::design {

// Why no shop sells a part.
enum class PartFault {
    NotPositive, // zero or negative: no resistor at all
    BelowOneOhm, // below the smallest value of the series
    NotInSeries, // a value the series does not have
};

struct UnbuyablePart {
    int position = 0; // as the network numbers its parts' positions
    std::string name;
    long double standardOhm = 0;
    PartFault fault = PartFault::NotPositive;

    friend bool operator==(const UnbuyablePart&, const UnbuyablePart&) = default;
};

// The parts of a design that cannot be bought, why the design asks for them and what would
// help; empty `parts` when every part can be bought.
struct UnbuyableParts {
    std::vector<UnbuyablePart> parts;
    std::string group = "position"; // what the parts' positions count (the relay's sections)
    std::string reason;             // "the series E6 is too coarse for these steps"
    std::string remedy;             // "a finer series or fewer positions"

    bool empty() const { return parts.empty(); }
    friend bool operator==(const UnbuyableParts&, const UnbuyableParts&) = default;
};

// "not positive", "below 1 Ω", "not in the series".
std::string_view faultText(PartFault fault);

// The parts of `network` that cannot be bought in `series`, for a chain of nominal total
// `totalOhm` (none for a kind without one) into `loadOhm`.
UnbuyableParts unbuyableParts(const network::Network& network, const SeriesTable& series,
                              std::optional<long double> totalOhm,
                              std::optional<long double> loadOhm);

// One sentence for the summary: "Position 2 cannot be bought (-1.38 kΩ, not positive): the
// series E6 is too coarse for these steps; a finer series or fewer positions would help."
// Empty when every part can be bought.
std::string unbuyableText(const UnbuyableParts& unbuyable, std::string_view mark);

} // namespace stepatt::design
