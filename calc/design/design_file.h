// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace stepatt::design {

// The design file (".stepatt"): a small JSON document,
//
//   {
//     "format": "stepatt-design",
//     "version": 1,
//     "total_kohm": 100,
//     "law": {"kind": "uniform", "positions": 24, "db_per_step": 2},
//     "series": "E24",
//     "load_ohm": null,
//     "tolerance_percent": 1,
//     "trials": 10000,
//     "seed": 1
//   }
//
// with "law": {"kind": "taps", "taps_db": [0, 1, 2, 4, 6, 10, 20]} for a list of taps. Every
// field is required; load_ohm and tolerance_percent are null for none. Decimals are written
// in the shortest text that reads back as the same extended value, so a design survives
// saving and opening to the last bit.
inline constexpr std::string_view kDesignFormatName = "stepatt-design";
inline constexpr int kDesignFormatVersion = 1;
inline constexpr std::size_t kMaxDesignFileBytes = 1 << 20;

struct DesignFileError {
    std::string message; // what is wrong and where, as one line
};

using DesignOrError = std::variant<Design, DesignFileError>;

// The text of a design file. A design that checkDesign() refuses is written as it is, and
// refused again when read back.
std::string designToText(const Design& design);

// The design a file's text holds: a complete design within kDesignLimits, or an error and
// nothing of the design. Fields this version does not know are ignored, so that a later
// stepatt can add one without raising the version; since every field of this version is
// required, a misspelt one still shows as missing.
DesignOrError designFromText(std::string_view text);

// Reads a design file from disk, refusing one above kMaxDesignFileBytes without reading it.
// Every error message starts with the path.
DesignOrError readDesignFile(const std::filesystem::path& path);

} // namespace stepatt::design
