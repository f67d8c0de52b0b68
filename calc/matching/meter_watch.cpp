// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/meter_watch.h"

#include <algorithm>
#include <array>

namespace stepatt::matching {
namespace {

// The values read are decimal numbers converted to binary: a difference of exactly one count
// may come out a few units in the last place above it.
constexpr long double kCountSlack = 1e-12L;

// Compares the whole spread, not neighbours, so a slow drift does not pass: 100, 101 and 102 with
// a count of 1 spread by 2. The list must not be empty.
bool steady(const std::vector<MeterReading>& readings) {
    const auto [low, high] = std::ranges::minmax(readings, {}, &MeterReading::ohm);
    const long double count = std::ranges::max(readings, {}, &MeterReading::countOhm).countOhm;
    return high.ohm - low.ohm <= count * (1 + kCountSlack);
}

// Sorts a copy and leaves the readings in order of arrival. The array has kSteadyReadings places,
// so no longer list may be given.
long double middle(const std::vector<MeterReading>& readings) {
    std::array<long double, kSteadyReadings> values{};
    std::ranges::transform(readings, values.begin(), &MeterReading::ohm);
    std::ranges::sort(values);
    return values[kSteadyReadings / 2];
}

} // namespace

WatchStep watchReading(PartWatch& watch, const MeterReading& reading) {
    switch (reading.kind) {
    case ReadingKind::OpenCircuit:
        watch = PartWatch{};
        return {WatchEvent::OpenCircuit, 0};
    case ReadingKind::OtherQuantity:
        // partTaken is kept here: turning the dial away and back with the part still in place does
        // not take it a second time.
        watch.settling.clear();
        return {WatchEvent::OtherQuantity, 0};
    case ReadingKind::Resistance:
        break;
    }
    if (watch.partTaken) {
        return {WatchEvent::PartInPlace, 0};
    }
    // A reading of zero or below breaks the row, so three new ones are needed.
    if (!(reading.ohm > 0)) {
        watch.settling.clear();
        return {WatchEvent::Settling, 0};
    }
    watch.settling.push_back(reading);
    // Drops the oldest reading, so the window slides until its three agree.
    if (watch.settling.size() > kSteadyReadings) {
        watch.settling.erase(watch.settling.begin());
    }
    if (watch.settling.size() < kSteadyReadings || !steady(watch.settling)) {
        return {WatchEvent::Settling, 0};
    }
    const long double ohm = middle(watch.settling);
    // Empties the window and marks the part as taken. The middle value has to be read before this.
    watch = PartWatch{{}, true};
    return {WatchEvent::PartSteady, ohm};
}

} // namespace stepatt::matching
