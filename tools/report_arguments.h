// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_limits.h"
#include "calc/network/balanced.h"
#include "calc/network/kind.h"
#include "calc/series_table.h"
#include "calc/tolerance_analysis.h"
#include "calc/two_part_value.h"
#include "tools/option_values.h"
#include "tools/report_options.h"
#include "tools/usage_error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stepatt::report {

// Reads the arguments after the program's name; throws UsageError.
Options parseArguments(const std::vector<std::string_view>& args);

// Where the operands (TOTAL, STEPS, DB_TEXT, ...) stand among the arguments: options may come
// anywhere before "--", as getopt_long permutes them; an option's value, a word that reads as a
// negative number ("-5", "-0.5") and every word after "--" are no options.
std::vector<std::size_t> operandIndices(const std::vector<std::string_view>& args);

// The parameter whose option is `arg` ("--contact"), or nullptr.
const network::Parameter* parameterOfOption(std::string_view arg);

// Whether option `arg` takes the next argument as its value, whatever that is ("--design --"
// reads a file named "--", as getopt does).
bool optionTakesValue(std::string_view arg);

} // namespace stepatt::report
