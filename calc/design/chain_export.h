// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/chain_physics.h"
#include "calc/chain_row.h"
#include "calc/design/export_numbers.h"
#include "calc/design/unbuyable_parts.h"
#include "calc/network/parameter.h"
#include "calc/tolerance_analysis.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stepatt {

// The chain as CSV and JSON, as the report tool writes it with --csv and --json and the
// designer exports it: one writer for both, so the columns and names are the same.

inline constexpr std::string_view kCsvColumns = "step,desired_ohm,standard_ohm,error_percent,"
                                                "target_db,tap_db,actual_db,output_ohm,input_ohm";

// Equal steps as the core read them: Steps and the dB-per-step text.
struct ExportedUniformLaw {
    std::int32_t steps = 0;
    std::string dbText;
};
// Or the list of taps in dB.
using ExportedLaw = std::variant<ExportedUniformLaw, std::vector<long double>>;

struct ExportedTolerance {
    long double percent = 0;
    std::int64_t trials = 0;
    std::uint64_t seed = 0;
    std::vector<TapTolerance> taps; // one per resistor, by step
};

// The inputs of a run as the writers name them; the kind's parameters and the noise column only
// where they were given or asked for.
struct ExportInputs {
    std::string kind = "series";
    std::string series; // "E24"
    long double totalOhm = 0;
    std::optional<long double> loadOhm;
    ExportedLaw law;
    std::string decimalMark = ".";
    std::optional<ExportedTolerance> tolerance;
    // The kind's parameters given: by the tool's options, or as the design holds them for its
    // kind (a resistance that is 0 by default only where it is not 0).
    network::ParameterValues parameters;
    std::optional<long double> capacitancePf;
    bool noise = false; // the noise_uv column

    // The decimal `row` was given, if it was.
    std::optional<long double> given(const network::Parameter& row) const {
        return parameters.holds(row.key) ? parameters.optionalDecimal(row) : std::nullopt;
    }
};

// A series chain's run and its inputs.
struct ChainExport : ExportInputs {
    std::vector<ChainRow> rows;                        // the rows delivered
    std::vector<Level> physics;                        // by step; empty when the run failed
    std::vector<long double> noiseUv;                  // by step, with physics
    std::vector<std::optional<long double>> rolloffHz; // by step, with physics
    std::optional<long double> maxErrorPercent;        // of a completed run
    std::optional<long double> factTotalOhm;           // of a completed run
    std::optional<long double> insertionLossDb;        // with a source: the top tap's loss
    std::optional<std::string> error;                  // of a failed run
    design::UnbuyableParts unbuyable;                  // the parts no shop sells, if any
};

// The header, then a line per row: numbers in C notation, each the shortest text of the value's
// double (csvNumber); a value the run could not give is empty. noise_uv and rolloff_hz follow
// when asked for (the noise, a capacitance); with a tolerance the four columns of
// worst_low_db, worst_high_db, spread_p95_db and match_p95_db. When a part cannot be bought, a
// last column "note" says why on its row (and is empty on the others).
std::string chainCsv(const ChainExport& chain);

namespace design {
// The inputs' tolerance_percent, trials and seed, as every kind's JSON has them.
void addToleranceInputsJson(ExportJson& document, const ExportedTolerance& tolerance);
} // namespace design

// One document: the inputs, "rows" with the CSV's names, "max_error_percent" and
// "fact_total_ohm", and "error" for a failed run; infinities and NaN are null. With a
// tolerance, "tolerance_percent", "trials" and "seed" follow the inputs. When a part cannot be
// bought, "unbuyable_parts" lists them and "unbuyable_advice" says why and what would help.
std::string chainJson(const ChainExport& chain);

} // namespace stepatt
