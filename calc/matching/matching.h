// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/measured_list.h"
#include "calc/network/network.h"

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace stepatt::matching {

// Which measured part goes where: part i of the network (in the order of parts()) in channel c
// is the measured part at index measured[c x partCount + i] of the list.
struct Assignment {
    int channels = 0;
    std::size_t partCount = 0;
    std::vector<std::size_t> measured;

    std::size_t at(int channel, std::size_t part) const {
        return measured[static_cast<std::size_t>(channel) * partCount + part];
    }
    friend bool operator==(const Assignment&, const Assignment&) = default;
};

// How well the channels built from an assignment track each other, better when smaller: first
// the worst mismatch, the largest difference in level between two channels over all positions,
// then the worst deviation of a channel's level from its position's target (the reference
// level less the law's attenuation, as the design's analysis has it).
struct MatchScore {
    long double worstMismatchDb = 0;
    long double worstDeviationDb = 0;

    friend auto operator<=>(const MatchScore&, const MatchScore&) = default;
};

// What one position does with the assigned parts.
struct PositionMatch {
    std::vector<long double> levelDb;     // by channel
    std::vector<long double> deviationDb; // by channel: the level less the target
    long double mismatchDb = 0;           // the highest level less the lowest; NaN: no output
};

struct MatchSettings {
    int channels = 2; // 2 (stereo) or 4 (balanced stereo)
    // As a fraction: a part measured further than this from its nominal value is set aside as a
    // wrong part or a misreading; none: every part is used as measured.
    std::optional<long double> tolerance;
    std::string decimalMark = "."; // of the values in the messages
};

inline constexpr int kMinChannels = 2;
inline constexpr int kMaxChannels = 4;

struct Matching {
    Assignment assignment;
    std::vector<PositionMatch> positions; // by position
    MatchScore score;
    MatchScore sortedScore; // of the sorted pairing
    // Left over, by nominal and measured value: parts of the values the design uses beyond what
    // it needs, and every part of a value it does not use.
    std::vector<std::size_t> spares;
    std::vector<std::size_t> outOfTolerance; // set aside, in the order of the list
    // The search stopped at its limit of work (a design of hundreds of positions) before it
    // came to an assignment that no move improves.
    bool workLimitReached = false;
};

// Too few usable parts of one nominal value.
struct Shortage {
    long double nominalOhm = 0;
    int needed = 0;         // for every channel
    int usable = 0;         // measured within the tolerance
    int outOfTolerance = 0; // measured, but set aside

    friend bool operator==(const Shortage&, const Shortage&) = default;
};

// Why no assignment was made: too few parts of some values (each in `shortages`), or settings
// or a network that cannot be matched, or (`line` names it) a part an assignment given does
// not fit. The message says it all in one line.
struct MatchError {
    int line = 0;
    std::vector<Shortage> shortages;
    std::string message;
};

using MatchingOrError = std::variant<Matching, MatchError>;

// The measured parts assigned to every part of every channel of a complete network, each part
// one of its standard value (a nominal value within a relative 1e-9 of it): for the smallest
// worst mismatch between the channels at any position, ties broken by the smaller worst
// deviation from the targets, every level evaluated by the network with the measured values in
// its surroundings. The search starts from the best of the starting pairings and improves it
// with moves within a value (two parts exchanged, three passed round, a part's parts of every
// channel exchanged with another's, a spare put in), then shakes the best assignment by a few
// moves drawn at random and improves it again, until a share of work that the size of the
// design and the channels set, never the clock; it ends at the best assignment it met. The
// draws have a fixed seed: the same list always gives the same assignment, on every machine.
// Never worse than any starting pairing. The parts of a value the design does not use are
// spares. Refused, with nothing assigned, for too few parts of a value the design uses, or
// settings it cannot take.
MatchingOrError matchParts(const network::Network& network,
                           const network::Surroundings& surroundings,
                           std::span<const MeasuredPart> measured, const MatchSettings& settings);

// The assignments a builder makes by hand, which the search starts from:
// - Sorted: the parts of each value sorted by their measured value, of them the run nearest the
//   nominal value that gives every channel one, and each group of neighbours in that run to the
//   channels of one part;
// - ClosestNeighbours: each part of a value in turn (in the order of parts()) gets the closest
//   neighbours that remain, one for every channel: the run of the sorted parts with the least
//   spread between its ends;
// - Sensitive: the closest neighbours too, but the parts of a value taken from the one whose
//   difference between channels moves some position's level the most, so that where a value
//   serves several positions the tightest runs go where they count.
// Within a run the channels take its parts in ascending order.
enum class StartingPairing { Sorted, ClosestNeighbours, Sensitive };
inline constexpr std::array kStartingPairings{
    StartingPairing::Sorted, StartingPairing::ClosestNeighbours, StartingPairing::Sensitive};

MatchingOrError startingPairing(const network::Network& network,
                                const network::Surroundings& surroundings,
                                std::span<const MeasuredPart> measured,
                                const MatchSettings& settings, StartingPairing pairing);

// The sorted pairing (startingPairing() with StartingPairing::Sorted).
MatchingOrError sortedPairing(const network::Network& network,
                              const network::Surroundings& surroundings,
                              std::span<const MeasuredPart> measured,
                              const MatchSettings& settings);

// How one measured part stands against the design, before anything is assigned: of a value the
// design has (within the tolerance or further from it), or of one it has none of.
enum class PartStanding { Usable, OutOfTolerance, NotInDesign };

// Whether the network has a part of the nominal value `nominalOhm`, as matchParts() tells values
// apart (a spare's may be of a value the design does not use).
bool designUses(const network::Network& network, long double nominalOhm);

// The standing of every part of the list, in its order, as matchParts() would sort it.
std::vector<PartStanding> partStandings(const network::Network& network,
                                        std::span<const MeasuredPart> measured,
                                        const std::optional<long double>& tolerance);

// An assignment made before (as a design file keeps it) worked out again for the network and
// the list: its levels, score, spares and parts set aside, and the sorted pairing's score, as
// matchParts() gives them. Refused as matchParts() refuses the list, and for an assignment that
// does not fit it: of other channels or parts, a part of the list used twice, out of range, set
// aside, or of another value than the part of the network it is assigned to.
MatchingOrError evaluateAssignment(const network::Network& network,
                                   const network::Surroundings& surroundings,
                                   std::span<const MeasuredPart> measured,
                                   const Assignment& assignment, const MatchSettings& settings);

} // namespace stepatt::matching
