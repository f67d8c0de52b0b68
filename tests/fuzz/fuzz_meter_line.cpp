// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of a multimeter's lines, as sigrok-cli sends them, on any text cut into lines: a
// line is no reading, or a resistance of a finite value that is a whole number of counts of a
// positive count, an open circuit, or another quantity whose name is printable and part of the
// line. The watch fed every reading takes only positive finite values, each one of the readings
// since the last open circuit, and never two between open circuits. The same text read as
// sigrok-cli's listings of drivers and ports gives names and ports of one word each, found in
// the text, and descriptions without blanks at their ends; a multimeter only where the text
// names one.
#include "calc/matching/meter_reading.h"
#include "calc/matching/meter_watch.h"
#include "calc/matching/sigrok_text.h"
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

constexpr std::string_view kBlanks = " \t\r";

bool isWord(std::string_view word, std::string_view text) {
    return !word.empty() && word.find_first_of(kBlanks) == std::string_view::npos &&
           text.find(word) != std::string_view::npos;
}

void checkListings(std::string_view text) {
    for (const SigrokDriver& driver : sigrokDrivers(text)) {
        const std::string_view description = driver.description;
        if (!isWord(driver.name, text) || text.find(description) == std::string_view::npos ||
            (!description.empty() &&
             (kBlanks.find(description.front()) != std::string_view::npos ||
              kBlanks.find(description.back()) != std::string_view::npos))) {
            fail("a driver that is not one word and its description: " + printable(driver.name));
        }
    }
    for (const std::string& port : sigrokPorts(text)) {
        if (!isWord(port, text)) {
            fail("a port that is not one word of the listing: " + printable(port));
        }
    }
    if (drivesMultimeter(text) && text.find("Multimeter") == std::string_view::npos) {
        fail("a multimeter where the text names none");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    checkListings(text);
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
