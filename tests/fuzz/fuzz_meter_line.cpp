// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of a multimeter's lines, as sigrok-cli sends them, on any text cut into lines: a
// line is no reading, or a resistance of a finite value that is a whole number of counts of a
// positive count, an open circuit, or another quantity whose name is printable and part of the
// line. The watch fed every reading takes only positive finite values, each one of the readings
// since the last open circuit, and never two between open circuits.
#include "calc/matching/meter_reading.h"
#include "calc/matching/meter_watch.h"
#include "fuzz_input.h"

#include <cmath>
#include <string>

using namespace stepatt::matching;
using stepatt::fuzz::fail;
using stepatt::fuzz::printable;

namespace {

// A value read is its decimal digits' nearest extended number: a whole number of counts to
// within the rounding of long decimals.
constexpr long double kWholeCounts = 1e-9L;

bool isPrintable(std::string_view text) {
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7F) {
            return false;
        }
    }
    return true;
}

void checkReading(const MeterReading& reading, std::string_view line) {
    switch (reading.kind) {
    case ReadingKind::Resistance: {
        const long double counts = reading.ohm / reading.countOhm;
        if (!std::isfinite(reading.ohm) || !(reading.countOhm > 0) ||
            !std::isfinite(reading.countOhm) ||
            std::fabs(counts - std::round(counts)) >
                kWholeCounts * std::fmax(1, std::fabs(counts))) {
            fail("a resistance that is no whole number of counts from " + printable(line));
        }
        break;
    }
    case ReadingKind::OpenCircuit:
        if (!std::isinf(reading.ohm)) {
            fail("an open circuit of a finite value from " + printable(line));
        }
        break;
    case ReadingKind::OtherQuantity:
        if (!isPrintable(reading.quantity) || line.find(reading.quantity) == std::string::npos) {
            fail("a quantity not named by its line: " + printable(line));
        }
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    PartWatch watch;
    int takenSinceOpen = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::optional<MeterReading> reading = parseMeterLine(line);
        if (!reading) {
            continue;
        }
        checkReading(*reading, line);
        const WatchStep step = watchReading(watch, *reading);
        if (step.event == WatchEvent::OpenCircuit) {
            takenSinceOpen = 0;
        } else if (step.event == WatchEvent::PartSteady) {
            if (!(step.ohm > 0) || !std::isfinite(step.ohm) || ++takenSinceOpen > 1) {
                fail("a part taken that is none, or twice, at " + printable(line));
            }
        }
    }
    return 0;
}
