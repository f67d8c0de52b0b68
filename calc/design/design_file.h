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
//
// Version 2 adds the kind of attenuator and the fields of every kind (design.h), each required:
//
//     "kind": "ladder",
//     "impedance_ohm": 10000,
//     "source_ohm": 0,
//     "capacitance_pf": null,
//     "mute": false,
//     "rounding": "nearest",
//     "sections": 6,
//     "step_db": 1,
//     "contact_ohm": 0
//
// impedance_ohm and capacitance_pf null for none. Each is within its limits whichever kind
// uses it, so that a value kept for another kind comes back as it was. A version 1 file is a
// series chain with these fields at their defaults (any of them in it is ignored, as version 1
// ignores every field it does not know). A design that version 1 holds whole is written as
// version 1, so that an earlier stepatt opens it; any other as version 2, which an earlier
// stepatt refuses as written by a newer one before it looks at any field.
inline constexpr std::string_view kDesignFormatName = "stepatt-design";
inline constexpr int kFirstDesignFormatVersion = 1;
inline constexpr int kDesignFormatVersion = 2; // the newest this stepatt reads and writes
inline constexpr std::size_t kMaxDesignFileBytes = 1 << 20;

struct DesignFileError {
    std::string message; // what is wrong and where, as one line
};

using DesignOrError = std::variant<Design, DesignFileError>;

// The text of a design file. A design that checkDesign() refuses is written as it is, and
// refused again when read back.
std::string designToText(const Design& design);

// The design a file's text holds: a complete design within kDesignLimits, or an error and
// nothing of the design. Fields its version does not know are ignored, so that a later
// stepatt can add one without raising the version; since every field of a version is
// required, a misspelt one still shows as missing.
DesignOrError designFromText(std::string_view text);

// Reads a design file from disk, refusing one above kMaxDesignFileBytes without reading it.
// Every error message starts with the path.
DesignOrError readDesignFile(const std::filesystem::path& path);

} // namespace stepatt::design
