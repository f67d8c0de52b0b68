// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace stepatt::checks {

// The four fields of a resistor line "%10f;  E24: %10F, %6.2f%%;  %6.1fdB" (with "E96:" for
// that series): desired value, standard value, error in percent, tap in dB, with their padding.
using ResistorFields = std::array<std::string_view, 4>;

// The fields when `line` has the resistor line's shape with `mark`, else nothing.
std::optional<ResistorFields> readResistorLine(std::string_view line, std::string_view mark,
                                               std::string_view seriesLabel = "E24");

// The padded field of "Max Error: %6.2f%%" or "Fact Total: %10.2f" when `line` has that shape.
std::optional<std::string_view> readMaxErrorLine(std::string_view line, std::string_view mark);
std::optional<std::string_view> readFactTotalLine(std::string_view line, std::string_view mark);

bool isSummaryLine(std::string_view line);

} // namespace stepatt::checks
