// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/coarse_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stepatt::report {

struct Options;

// Whether `arg` is one of the coarse stage's options (each takes a value).
bool isCoarseOption(std::string_view arg);
// Reads a coarse stage's option into `coarse`; throws UsageError naming the option.
void readCoarseOption(CoarseOptions& coarse, std::string_view arg, std::string_view value);
// The coarse stage's options and the cascade's as a whole once every argument is read: each
// option in its place, what the kind needs, the combined positions and depth within the
// limits, the outputs a cascade has. Throws UsageError naming the option and the values.
void checkCascadeOptions(const Options& options);

// "--spice 3,2": the coarse and the fine position of a cascade's netlist; none for a text
// without a comma.
std::optional<std::pair<long long, long long>> combinedSpicePosition(std::string_view text);

} // namespace stepatt::report
