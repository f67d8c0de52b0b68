// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/measured_list.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::matching {

// The values of a design a part read from the meter may be: those from which `measuredOhm` lies
// within `tolerance` (a fraction of the value), as the matching judges a part, nearest first
// (relatively), each value once however many parts of the design have it. Empty: the part is
// of no value of the design and is kept apart; more than one: the builder is asked.
std::vector<long double> nominalCandidates(std::span<const long double> designOhm,
                                           long double tolerance, long double measuredOhm);

// A value as the resistor code of IEC 60062 writes it, three significant digits with R, k, M or
// G in the place of the decimal point: "4k7", "49R9", "0R1", "100k", "1M2".
std::string resistorCode(long double ohms);

// The label of the next part read from the meter of the value `nominalOhm`: `prefix`, the value's
// resistor code, "-" and a running number, one more than the highest of the labels of that
// prefix and value in `parts` ("A4k7-3" after "A4k7-2"), 1 for the first.
std::string nextMeterLabel(std::string_view prefix, long double nominalOhm,
                           std::span<const MeasuredPart> parts);

// One value of a design and how many parts of it the channels still need.
struct ValueNeed {
    long double nominalOhm = 0;
    int needed = 0; // for every channel
    int usable = 0; // in the list, within the tolerance of the value
    int stillNeeded() const { return usable < needed ? needed - usable : 0; }

    friend bool operator==(const ValueNeed&, const ValueNeed&) = default;
};

// Every value of the design (`designOhm`, one entry a part of one channel) in ascending order,
// with the parts `channels` channels need and those of the list that can be used for it.
std::vector<ValueNeed> valueNeeds(std::span<const long double> designOhm, int channels,
                                  std::span<const MeasuredPart> parts,
                                  const std::optional<long double>& tolerance);

} // namespace stepatt::matching
