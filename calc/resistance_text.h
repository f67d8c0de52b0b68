// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stepatt {

// A resistance read from a text, or why the text is not one.
struct ResistanceReading {
    std::optional<long double> ohms;
    std::string problem; // when there are no ohms: what is wrong, naming the text
};

// Reads a resistance as builders write it, the whole text: a decimal number of ohms ("470",
// "0.47", "1e3", readDecimal()'s rule with "." or `mark`), or one with the multiplier k (or K),
// M or G after it ("2.2k", "47k", "1M", "1G") or in the place of its decimal point ("4k7",
// "1M5"), and IEC 60062's R for ohms in the same places ("47R", "4R7", "49R9", "0R1", "R47");
// a space may stand before the multiplier, and the unit "Ω", "ohm" or "Ohm" after all
// of it ("2.2 M", "470 Ω", "47kohm"). "m" is no multiplier here: a milliohm is no load, and a
// megohm is "M". The value is the extended value nearest to the decimal one; 0 and negative
// values are read, the caller decides what it accepts. One reader for the report tool's
// options, the designer's fields and cells and the measured lists.
ResistanceReading readResistance(std::string_view text, std::string_view mark = ".");

} // namespace stepatt
