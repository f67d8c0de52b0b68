// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace stepatt::matching {

// What a multimeter shows, as one line of sigrok-cli's analog output gives it.
enum class ReadingKind {
    Resistance,   // a finite number of ohms
    OpenCircuit,  // ohms, but over the range: nothing between the probes
    OtherQuantity // volts, amperes, a diode test, a relative reading...: not a part's value
};

struct MeterReading {
    ReadingKind kind = ReadingKind::Resistance;
    long double ohm = 0;      // Resistance: the value shown
    long double countOhm = 0; // Resistance: one count of the display, the step of its last digit
    std::string quantity;     // OtherQuantity: the unit and flags as the line names them ("V DC")

    friend bool operator==(const MeterReading&, const MeterReading&) = default;
};

// The longest line a reading may have; sigrok's are under forty bytes.
inline constexpr std::size_t kMaxMeterLineBytes = 200;

// One line "CHANNEL: NUMBER PREFIXUNIT[ FLAG]...", as sigrok-cli -O analog writes it:
// "P1: 4.702 kΩ", "P1: inf TΩ" (over the range), "P1: 1.2340 V DC", "P1: 0.512 V DIODE". The
// number is a decimal with an optional "-" and point ("%.*f" of the C library), or "inf" or
// "-inf"; the prefix one of f, p, n, µ, m, k, M, G and T; the unit Ω. A resistance's count
// follows from the decimals shown and the prefix ("4.702 kΩ": 1 Ω). A reading in ohms marked
// DIODE or REL (relative to a stored one) is of another quantity. Nothing for a line that is no
// reading (a header, a message, "nan", a number or unit sigrok never writes, a control
// character, a line longer than kMaxMeterLineBytes); a trailing "\r" is dropped.
std::optional<MeterReading> parseMeterLine(std::string_view line);

} // namespace stepatt::matching
