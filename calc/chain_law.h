// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stepatt {

// Equal steps, as the window has them: Steps + 1 resistors, the tap k steps from the input end
// at k x StepDb dB, the dB-per-step text read anew at every pass (none for negative Steps).
struct UniformLaw {
    std::int32_t steps = 27;
    std::string_view dbText = "2";
};

// The attenuation A of every tap in dB, from the input end: 0 first, then strictly increasing.
// One resistor per entry; entry A takes the place of StepIndex x StepDb.
struct TapLaw {
    std::span<const long double> tapDb;
};

using ChainLaw = std::variant<UniformLaw, TapLaw>;

// Empty when `taps` is a list a TapLaw takes, else what is wrong, naming the entry (counted
// from 1).
std::string tapListProblem(std::span<const long double> taps);

// Why a tap list's text does not read as a list of numbers: the entry (from 0) and its text.
struct TapListEntryProblem {
    enum class Kind { EmptyEntry, NotANumber };
    Kind kind = Kind::NotANumber;
    std::size_t entry = 0;
    std::string text;
};

struct TapListReading {
    std::vector<long double> tapDb;             // every entry, when all read
    std::optional<TapListEntryProblem> problem; // else the first that does not
};

// Reads a list of tap attenuations such as "0, 1, 2, 4, 6, 10, 20", the one reader of the report
// tool's --taps and the designer's taps field. The entries are numbers by readDecimal()'s rule
// with "." or `mark`, separated by commas or semicolons (by semicolons alone where the mark is
// a comma) or by white space alone; white space around an entry is allowed. An empty entry, as
// in "0,,2" or "0, 1,", is a problem, not a separator: a list that reads as another one is
// worse than one refused. A text of white space alone is an empty list. The order and the range
// of the taps are the caller's to check (tapListProblem, checkLaw).
TapListReading readTapList(std::string_view text, std::string_view mark = ".");

} // namespace stepatt
