// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/extended_text.h" // decimalText, as a field shows a value

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stepatt::design {

// Reading what a user types into a design's fields: the readers of calc/text/plain_number.h,
// calc/resistance_text.h and calc/chain_law.h, which the report tool's arguments go through
// too, with the spaces around a field's text allowed. The decimal point may be "." or the
// locale's `mark`.

// A decimal such as "2.35", "+1", ".5", "5.", "1e3" (readDecimal()); nothing for any other text.
std::optional<long double> readDecimal(std::string_view text, std::string_view mark);

// A whole number such as "24" or "+10000" (readWholeNumber()); nothing for any other text or
// one beyond 64 bits.
std::optional<std::int64_t> readWholeNumber(std::string_view text);

// A resistance as the report tool's --load takes it (readResistance()): ohms, or with k, M or
// G as multiplier or in place of the point ("47k", "4k7", "1M", "1G"), a space before the
// multiplier and a unit "Ω" or "ohm" allowed ("2.2 M", "470 Ω"). Nothing for any other text.
std::optional<long double> readResistance(std::string_view text, std::string_view mark);

// A list of tap attenuations in dB, "0, 1, 2, 4, 6", as readTapList() reads it: entries
// separated by ",", ";" or white space (";" alone where the mark is ","), an empty entry
// refused. Only the entries' syntax is checked here; their order and range are checkLaw()'s.
struct ListProblem {
    std::size_t entry = 0; // from 0
    std::string reason;    // what is wrong with it, after its name: "\"x\", is not a number"
    std::string message;   // names the entry, counted from 1 as the user sees it
};
std::variant<std::vector<long double>, ListProblem> readDecimalList(std::string_view text,
                                                                    std::string_view mark);

// The list as the taps field shows it, with the list separator that readDecimalList takes.
std::string decimalListText(const std::vector<long double>& values, std::string_view mark);

} // namespace stepatt::design
