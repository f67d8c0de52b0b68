// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/matching/matching.h"
#include "calc/matching/measured_list.h"
#include "calc/network/network.h"

#include <memory>
#include <vector>

namespace stepatt {

// An assignment as Assign made it: the measured parts it was made from, for which design and
// how many channels, the network and surroundings it was worked out in, and what it gives.
struct MadeAssignment {
    design::Design design;
    std::vector<matching::MeasuredPart> parts;
    int channels = matching::kMinChannels;
    std::shared_ptr<const network::Network> network;
    network::Surroundings surroundings;
    matching::Matching matching;
};

// The matching of a design at one step of the document's history: the measured parts (each
// numbered by its table row, from 1), the channels, and the assignment made last, if any, which
// may be of another list, channel count or design than these (stale).
struct MatchingState {
    std::vector<matching::MeasuredPart> parts;
    int channels = matching::kMinChannels;
    std::shared_ptr<const MadeAssignment> assignment;

    // The assignments compare as the same one made, not by their contents.
    friend bool operator==(const MatchingState&, const MatchingState&) = default;
};

} // namespace stepatt
