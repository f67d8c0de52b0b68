// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/part.h"

#include <cmath>

namespace stepatt::network {

// Fits attenuator parts with one or two physical resistors. pairIfNearer() judges each part by its
// ideal and its already rounded value, so standardOhm must be set before either rounding function
// runs; adoptValue() then writes the outcome.
std::vector<long double> physicalOhm(const Part& part) {
    if (part.combination == Combination::Single) {
        return {part.standardOhm};
    }
    return {part.pieceOhm[0], part.pieceOhm[1]};
}

void adoptValue(Part& part, const TwoPartValue& value) {
    part.standardOhm = value.ohm;
    // An ideal value of 0 has no relative error to divide by; otherwise 98 fitted for 100 gives
    // -2.
    part.errorPercent =
        part.desiredOhm == 0 ? 0 : (value.ohm - part.desiredOhm) / part.desiredOhm * 100.0L;
    part.combination = value.combination;
    part.pieceOhm =
        value.combination == Combination::Single ? std::array<long double, 2>{} : value.partOhm;
}

void roundToTwoParts(std::span<Part> parts, const SeriesTable& series, const TwoPartRule& rule) {
    for (Part& part : parts) {
        const TwoPartValue value = pairIfNearer(part.desiredOhm, part.standardOhm, series, rule);
        // A single result leaves the part as the earlier rounding made it.
        if (value.combination != Combination::Single) {
            adoptValue(part, value);
        }
    }
}

void roundHalvesToTwoParts(std::span<Part> parts, const SeriesTable& series,
                           const TwoPartRule& rule) {
    for (Part& part : parts) {
        // A copy carries the halved values, so the part itself changes only if a pair is taken.
        Part half = part;
        half.desiredOhm = part.desiredOhm / 2;
        half.standardOhm = part.standardOhm / 2;
        roundToTwoParts(std::span(&half, 1), series, rule);
        if (half.combination != Combination::Single) {
            part.standardOhm = 2 * half.standardOhm;
            // Halving both ideal and fitted value leaves the percentage unchanged, so the half's
            // error is the whole arm's.
            part.errorPercent = half.errorPercent;
            part.combination = half.combination;
            part.pieceOhm = half.pieceOhm;
        }
    }
}

} // namespace stepatt::network
