// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/balanced.h"
#include "calc/network/kind.h"
#include "calc/network/parameter.h"
#include "calc/series_table.h"
#include "calc/tolerance_analysis.h"
#include "calc/two_part_value.h"
#include "tools/coarse_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stepatt::report {

enum class Output { Report, Points, Csv, Json, Parts, Spice, Firmware, Bill, CheckSheet };
enum class FirmwareForm { CHeader, Csv };

// What the report tool's arguments ask for.
struct Options {
    const SeriesTable* series = nullptr; // E24 unless chosen; none with --design
    std::string decimalMark = ".";
    Output output = Output::Report;
    bool outputChosen = false;
    std::optional<long double> loadOhm;
    std::optional<std::vector<long double>> taps;
    std::int32_t total = 0;
    std::int32_t steps = 0;
    std::string dbText;
    std::optional<std::string> designFile;
    std::optional<long double> tolerancePercent; // above 0, below 50
    std::optional<std::int64_t> trials;          // kMinTrials..kMaxTrials
    std::optional<std::uint64_t> seed;
    // The kind and the parameters given, each as its row's option reads it; the kind takes those
    // of its table.
    const network::Kind* kind = nullptr; // the series chain unless chosen
    network::ParameterValues parameters;
    std::optional<long double> capacitancePf;
    // Two-part values where a single one errs by more than the threshold (--two-part-above,
    // which also asks for them).
    bool twoPart = false;
    std::optional<long double> twoPartAbovePercent;
    bool noise = false;
    std::optional<long long> spicePosition;        // the position or code --spice writes
    std::optional<network::BalancedForm> balanced; // --balanced
    std::optional<long double> commonModeOhm;      // --common-mode: per leg, inf allowed
    FirmwareForm firmware = FirmwareForm::CHeader;
    // --bill: the resistors bought for each one the build takes (more to match them).
    int partsPerPart = 1;
    bool partsPerPartGiven = false;
    bool willMatch = false;
    bool checkSheet = false;
    bool checkSheetJson = false;             // --check-sheet --json
    std::optional<std::string> measuredFile; // a list of measured parts to match to the design
    std::optional<int> channels;             // the channels to match: 2 or 4
    bool sheet = false; // --csv and --json write the matching's sheet (as --measured does)
    bool help = false;
    bool version = false;
    // A coarse stage in front of the stage the other options describe: a cascade.
    CoarseOptions coarse;
    std::optional<std::pair<long long, long long>> spiceCombined; // --spice COARSE,FINE

    bool cascade() const { return coarse.kind != nullptr || !coarse.firstOption.empty(); }

    // The tolerance analysis the options ask for, with the defaults for what they leave out;
    // nothing without --tolerance.
    std::optional<ToleranceSettings> toleranceSettings() const;
    // The two-part rule the options ask for: each part carrying at least the tolerance (1 %
    // without one); nothing without --two-part.
    std::optional<TwoPartRule> twoPartRule() const;
};

// The option of an output that writes doubles (--csv, --json, --parts, --bill, --check-sheet),
// for its refusal of a figure beyond their range; nothing for the others.
std::optional<std::string_view> doubleOutputOption(Output output);

} // namespace stepatt::report
