// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/matching.h"
#include "calc/matching/measured_list.h"

#include <optional>
#include <vector>

namespace stepatt::matching {

// What a design keeps of its matching: the measured parts, the channels, and the assignment
// made for the design as it stands, if any (the figures of which are worked out again from the
// parts: evaluateAssignment()).
struct MatchingRecord {
    std::vector<MeasuredPart> parts;
    int channels = kMinChannels;
    std::optional<Assignment> assignment;

    // Nothing measured, nothing assigned, the channels as they start.
    bool empty() const { return parts.empty() && channels == kMinChannels && !assignment; }
    friend bool operator==(const MatchingRecord&, const MatchingRecord&) = default;
};

} // namespace stepatt::matching
