// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/matching_file.h"

#include "calc/design/design_analysis.h"
#include "calc/design/quoted_text.h"
#include "calc/matching/matching.h"
#include "calc/network/physical_network.h"

namespace stepatt::matching {
namespace {

// Carries a design and its matching to and from the text of a design file, and refuses a file
// whose assignment does not fit its design. Writing turns the record into the design code's saved
// form; reading turns it back, then has evaluateAssignment() judge it against the network analysed
// from the design just read. Reading from text and reading from disk both end in matchedOf(), so
// the same check applies to both. The two limits on parts asserted equal here let a list that is
// full by one limit be full, not over, by the other.
static_assert(design::kMaxSavedParts == kMaxMeasuredParts);

design::SavedMatching savedOf(const MatchingRecord& record) {
    design::SavedMatching saved;
    saved.channels = record.channels;
    saved.parts.reserve(record.parts.size());
    for (const MeasuredPart& part : record.parts) {
        // The part's line is not saved; recordOf() numbers the parts again by position. Their
        // order must stay as it is, since the assignment refers to parts by index.
        saved.parts.push_back({part.nominalOhm, part.measuredOhm, part.label});
    }
    if (record.assignment) {
        const Assignment& assignment = *record.assignment;
        auto& channels = saved.assignment.emplace();
        for (int channel = 0; channel < assignment.channels; ++channel) {
            auto& indices = channels.emplace_back();
            for (std::size_t part = 0; part < assignment.partCount; ++part) {
                indices.push_back(assignment.at(channel, part));
            }
        }
    }
    return saved;
}

// Joins the channels' rows into the flat layout at() reads, so the rows must be of one length,
// that of the first. Rows {4, 7, 1} and {5, 8, 0} give 4 7 1 5 8 0, and at(1, 2) reads index 1 x 3
// + 2 = 5, which is 0.
Assignment assignmentOf(const std::vector<std::vector<std::size_t>>& channels) {
    Assignment assignment;
    assignment.channels = static_cast<int>(channels.size());
    assignment.partCount = channels.empty() ? 0 : channels.front().size();
    for (const std::vector<std::size_t>& indices : channels) {
        assignment.measured.insert(assignment.measured.end(), indices.begin(), indices.end());
    }
    return assignment;
}

MatchingRecord recordOf(const design::SavedMatching& saved) {
    MatchingRecord record;
    record.channels = saved.channels;
    record.parts.reserve(saved.parts.size());
    for (const design::SavedPart& part : saved.parts) {
        // Taken before the push, so the first part gets 1. A list that had a header or blank lines
        // gets other numbers here than parseMeasuredText() gave it.
        const int line = static_cast<int>(record.parts.size()) + 1;
        record.parts.push_back({part.nominalOhm, part.measuredOhm, part.label, line});
    }
    if (saved.assignment) {
        record.assignment = assignmentOf(*saved.assignment);
    }
    return record;
}

// Why the record's assignment does not fit the design; empty when it does or there is none.
std::string misfit(const design::Design& design, const MatchingRecord& record) {
    // Without an assignment the design is not analysed, so one that cannot be completed still
    // opens with its measured parts.
    if (!record.assignment) {
        return {};
    }
    const design::DesignAnalysis analysis = design::analyseDesign(design);
    if (!analysis.complete()) {
        return "the design cannot be designed to its end (" + analysis.failure() +
               "), so it has no resistors to assign to";
    }
    const auto& tolerance = analysis.worked.tolerance;
    if (!tolerance) {
        return "the design has no tolerance, which an assignment is made with";
    }
    const MatchSettings settings{record.channels, tolerance->tolerance, "."};
    // Only the refusal matters here; the levels and the score worked out on the way are dropped.
    const MatchingOrError evaluated = evaluateAssignment(
        *network::physicalNetwork(analysis.worked.network), analysis.worked.surroundings,
        record.parts, *record.assignment, settings);
    if (const auto* error = std::get_if<MatchError>(&evaluated)) {
        return error->message;
    }
    return {};
}

// The design and matching of a file read, or why not; a message of the fit starts with `where`.
MatchedDesignOrError matchedOf(design::DesignFileOrError read, const std::string& where) {
    if (auto* error = std::get_if<design::DesignFileError>(&read)) {
        return std::move(*error);
    }
    design::DesignFile& file = std::get<design::DesignFile>(read);
    MatchedDesign matched{std::move(file.design), {}};
    if (file.matching) {
        matched.matching = recordOf(*file.matching);
    }
    // Checked on the converted record, after the design was moved out of `file`.
    if (const std::string problem = misfit(matched.design, matched.matching); !problem.empty()) {
        return design::DesignFileError{where + "matching.assignment: " + problem};
    }
    return matched;
}

} // namespace

std::string matchedDesignToText(const MatchedDesign& file) {
    if (file.matching.empty()) {
        return design::designToText(file.design);
    }
    return design::designFileText({file.design, savedOf(file.matching)});
}

SavedTextOrError savableDesignText(const MatchedDesign& file) {
    std::string text = matchedDesignToText(file);
    // Comes before the reading back, so that a text too large is reported with both sizes.
    if (text.size() > design::kMaxDesignFileBytes) {
        return design::DesignFileError{
            "the file would be " + std::to_string(text.size()) + " bytes, more than the " +
            std::to_string(design::kMaxDesignFileBytes) + " bytes a design file may have"};
    }
    // Tells whether the text opens; the result is not compared with `file`.
    MatchedDesignOrError again = matchedDesignFromText(text);
    if (auto* error = std::get_if<design::DesignFileError>(&again)) {
        return std::move(*error);
    }
    return text;
}

MatchedDesignOrError matchedDesignFromText(std::string_view text) {
    return matchedOf(design::designFileFromText(text), {});
}

MatchedDesignOrError readMatchedDesignFile(const std::filesystem::path& path) {
    return matchedOf(design::readWholeDesignFile(path), design::escapedText(path.string()) + ": ");
}

} // namespace stepatt::matching
