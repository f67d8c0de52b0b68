// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/meter_reading.h"

#include <vector>

namespace stepatt::matching {

// What the readings of a multimeter have shown so far: the readings of the part between the
// probes not yet taken, and whether that part was taken (the next one comes only after the
// probes have been open).
struct PartWatch {
    std::vector<MeterReading> settling; // the last resistances in a row, at most three
    bool partTaken = false;
};

enum class WatchEvent {
    Settling,     // a resistance, not yet steady (or no part's: 0 Ω and below)
    PartSteady,   // three readings in a row within one count: a part's value, taken
    PartInPlace,  // the part taken is still between the probes
    OpenCircuit,  // nothing between the probes: the next part may come
    OtherQuantity // the meter is not set to ohms
};

struct WatchStep {
    WatchEvent event = WatchEvent::Settling;
    long double ohm = 0; // PartSteady: the value taken, the middle one of the three
};

// The readings in a row that make a part's value steady.
inline constexpr std::size_t kSteadyReadings = 3;

// The watch after one more reading, and what it makes of it. A part is taken when the last
// kSteadyReadings resistances lie within one count of the display (the coarser count where the
// range changed between them); it is taken once, until an open circuit separates it from the
// next. A reading of another quantity starts the settling again.
WatchStep watchReading(PartWatch& watch, const MeterReading& reading);

} // namespace stepatt::matching
