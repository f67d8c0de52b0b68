// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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
//
// Version 3 is version 2 with the matching of a measured batch to the design, required:
//
//     "matching": {
//       "channels": 2,
//       "parts": [
//         {"nominal_ohm": 4700, "measured_ohm": 4712.5, "label": "bag 1"},
//         {"nominal_ohm": 4700, "measured_ohm": 4689.25, "label": ""}
//       ],
//       "assignment": [[1, ...], [0, ...]]
//     }
//
// channels 2 or 4; every part's nominal_ohm and measured_ohm above 0, its label a string
// without control characters but the tab, at most kMaxSavedParts parts. The assignment is null
// when none is current, else one array a channel of the index in parts (from 0) of the part on
// each resistor of the design's network, in the network's order; every index names a part, and
// no part is used twice. That it fits the design (a part on every resistor, each of its value)
// is checked where the network is known, by the reader of calc/matching/matching_file.h; its
// figures are not kept but worked out again. Only a design with a matching is written as
// version 3; one without is written as version 1 or 2 as before.
//
// Version 4 is version 2 with two-part values, required, and the matching of version 3 where
// there is one (no member "matching" where there is none):
//
//     "two_part_above_percent": 0.1
//
// each value made of two parts where its nearest single value errs by more than that percentage,
// 0 to 10, or null for single values. Only a design with two-part values is written as version
// 4; every other as before.
//
// Version 5 is version 4 with a balanced design's rows (calc/network/balanced_parameters.h),
// each written only where it is not its default:
//
//     "balanced": "legs",
//     "common_mode_ohm": 20000
//
// the form, "legs" or "h" (absent: "no"), and the common-mode impedance per leg (absent or null:
// half the load). Only a balanced design is written as version 5; every other as before.
//
// Version 6 is version 5 with a coarse stage in front of the kind, for a cascade of two
// switches (no member "coarse" for a single switch):
//
//     "coarse": {"kind": "series", "law": {"kind": "uniform", "positions": 6, "db_per_step": 6},
//                "total_kohm": 10, "impedance_ohm": 10000}
//
// kind a rotary kind (series, shunt, ladder), its law as the top level's, total_kohm and
// impedance_ohm each within the limits of the top level's, whichever the kind uses. Only a
// cascade is written as version 6; every other design as before.
inline constexpr std::string_view kDesignFormatName = "stepatt-design";
inline constexpr int kFirstDesignFormatVersion = 1;
inline constexpr int kDesignFormatVersion = 6; // the newest this stepatt reads and writes
// The most measured parts a file keeps, as many as a measured list may hold.
inline constexpr std::size_t kMaxSavedParts = 100'000;
// The largest design file read: the largest design with the most parts, each with the longest
// values and the longest label a measured list gives it (kMaxLabelBytes), fits, so that what
// the designer makes within its limits saves and opens again.
inline constexpr std::size_t kMaxDesignFileBytes = 64 << 20;

struct DesignFileError {
    std::string message; // what is wrong and where, as one line
};

using DesignOrError = std::variant<Design, DesignFileError>;

// One measured part as a design file keeps it.
struct SavedPart {
    long double nominalOhm = 0;
    long double measuredOhm = 0;
    std::string label;

    friend bool operator==(const SavedPart&, const SavedPart&) = default;
};

// The matching section of version 3: the parts, the channels, and the assignment as the
// index of the part on each resistor, by channel.
struct SavedMatching {
    std::vector<SavedPart> parts;
    int channels = 2;
    std::optional<std::vector<std::vector<std::size_t>>> assignment;

    friend bool operator==(const SavedMatching&, const SavedMatching&) = default;
};

// What a design file holds: the design and, from version 3, its matching.
struct DesignFile {
    Design design;
    std::optional<SavedMatching> matching;

    friend bool operator==(const DesignFile&, const DesignFile&) = default;
};

using DesignFileOrError = std::variant<DesignFile, DesignFileError>;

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

// The same for the whole file: version 3 with its matching (version 1 or 2 without it). A
// matching is written as it is, and refused when read back if it breaks a rule above.
std::string designFileText(const DesignFile& file);
DesignFileOrError designFileFromText(std::string_view text);
DesignFileOrError readWholeDesignFile(const std::filesystem::path& path);

} // namespace stepatt::design
