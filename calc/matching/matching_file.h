// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/design/design_file.h"
#include "calc/matching/matching_record.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace stepatt::matching {

// A design with its matching, as a design file holds the two.
struct MatchedDesign {
    design::Design design;
    MatchingRecord matching;

    friend bool operator==(const MatchedDesign&, const MatchedDesign&) = default;
};

using MatchedDesignOrError = std::variant<MatchedDesign, design::DesignFileError>;

// The design file of a design and its matching (design_file.h): version 3 with the measured
// parts, the channels and the assignment; a design whose matching is empty as version 1 or 2,
// as designToText() writes it.
std::string matchedDesignToText(const MatchedDesign& file);

// The text of the design file of `file` (matchedDesignToText()) once it is known to open again
// as a design with its matching, or why it would not, so that nothing is saved that cannot be
// opened: "the file would be N bytes, more than the ... a design file may have", or the reader's
// own message.
using SavedTextOrError = std::variant<std::string, design::DesignFileError>;
SavedTextOrError savableDesignText(const MatchedDesign& file);

// The design and the matching of a design file's text; an empty matching from a file of
// version 1 or 2. Beyond the reader's own rules, an assignment must fit the design as it is
// designed: as many parts in each channel as its network has, each usable (within the design's
// tolerance) and of its resistor's value; a file whose assignment does not is refused, naming
// matching.assignment and what does not fit. The parts are numbered from 1, as the lines of
// a measured list are.
MatchedDesignOrError matchedDesignFromText(std::string_view text);

// The same for a file on disk (readWholeDesignFile()); every message starts with the path.
MatchedDesignOrError readMatchedDesignFile(const std::filesystem::path& path);

} // namespace stepatt::matching
