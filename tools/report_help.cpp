// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/report_help.h"

#include "calc/network/kind.h"
#include "calc/network/shared_parameters.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace stepatt::report {
namespace {

// One entry of the options' list: an option of the tool's own with its help, the row of a
// parameter several kinds share, or the place of every kind's own rows.
struct HelpEntry {
    // helpText reads option and help only in an entry that sets neither parameter nor
    // kindsOwnRows, so text put beside one of those would never be printed.
    std::string_view option{}; // with its value's name: "--series NAME"
    // The lines are printed as broken here, since nothing wraps them. entryText adds the last
    // line's end itself, so a new line at the very end would leave an extra line of spaces under
    // the entry.
    std::string_view help{};   // its lines, each but the last ending in a new line
    // Points to a row that must have static storage, because kEntries is constexpr; the entry does
    // not own it. The row's option, value name and help are read when the text is built, so a
    // change in its table shows here without an edit. Tested before kindsOwnRows, so it wins if
    // both are set.
    const network::Parameter* parameter = nullptr;
    // Stands for however many rows network::everyKindParameter() gives beyond the shared ones,
    // possibly none. A second entry with this flag would print them all again.
    bool kindsOwnRows = false;
};

// Printed as it stands, line breaks included, and without a new line at its end, which helpText
// supplies. The raw string ends at the first closing parenthesis followed directly by a double
// quote, so the text must not hold that pair; a quote before the parenthesis is harmless.
constexpr std::string_view kIntro =
    R"(A stepped attenuator, each resistor rounded to a standard series. The series chain (the
default kind) takes TOTAL kilo-ohms, STEPS steps of DB_TEXT dB, as the window's report shows
it; the shunt and the ladder take STEPS DB_TEXT (positions at 0 .. STEPS x dB) or --taps LIST
alone, and are sized by --impedance. A step lies between two positions: STEPS steps make
STEPS + 1 positions, so the designer's 24 positions are STEPS 23.)";

// The figures are plain text and do not follow the constants that enforce them, so a changed limit
// has to be changed here by hand as well. Two examples of the depth rule: 250 steps of 20 dB reach
// exactly 5000 dB and are within it, while a relay of 8 sections at 20 dB would reach 255 x 20 =
// 5100 dB and is beyond it.
constexpr std::string_view kOutro =
    R"(Options may come before, between and after the operands; a word that reads as a negative
number ("-5", "-0.5") is an operand, and so is every word after "--".

Every value is taken within the limits the designer keeps (a load of 1 to 1G ohms, an
impedance of 1 to 10M, a source of 0 or 0.000001 to 1M, a contact up to 100, a capacitance of
0.001 to 1000000 pF, steps of 0.05 to 20 dB, taps at least 0.000001 dB apart, no position
deeper than 5000 dB: the last tap, STEPS x DB_TEXT, the relay's (2^N - 1) x step), so that
every figure --csv and --json write is a double; the series chain's TOTAL STEPS DB_TEXT keep
the window's rules, and a figure of theirs beyond the double's range fails --csv and --json
(exit 1). Infinite figures are the physics': a mute position's level, the roll-off of an
output of 0 ohms, the input impedance of an open position without a load.

Exit status: 0 done, 1 the calculation failed, the design file or the measured list could
not be read or the parts not matched (the message on standard error, nothing on standard
output but --json's document with its error), 2 wrong arguments (also a value beyond its
limit, a load the kind cannot drive, or --measured with a design file without a
tolerance).)";

// Printed in this order. A shared parameter needs an entry of its own: helpText leaves every row
// of network::kSharedParameters out of the kinds' rows, so a row added there and not here would be
// missing from the help. Neighbouring string literals join without a break, hence the new line
// written at the end of each help line but the last. The designated initializers must keep the
// order of HelpEntry's members.
constexpr HelpEntry kEntries[] = {
    {.option = "--kind KIND",
     .help = "series (a resistor chain with the wiper on its taps, the default), shunt\n"
             "(one series resistor and a shunt per position), ladder (an L-pad per\n"
             "position, at a constant input impedance) or relay (binary L-pad sections,\n"
             "each switched in or bypassed by a relay; no STEPS or taps)"},
    {.option = "--e96", .help = "the E96 series (the same as --series E96)"},
    {.option = "--series NAME",
     .help = "the series: E3, E6, E12, E24 (the default), E48, E96 or E192"},
    {.option = "--load OHMS",
     .help = "the next stage's input resistance, which every position is designed to\n"
             "drive: 47000, 47k, 4k7, 1M"},
    {.parameter = &network::kImpedanceParameter},
    {.parameter = &network::kSourceParameter},
    {.parameter = &network::kRoundingParameter},
    {.option = "--two-part",
     .help = "any kind: each value whose nearest single value errs by more than 0.1 %\n"
             "becomes the series or parallel pair of two values of the series nearest\n"
             "to it, each part carrying at least the tolerance's share (1 % without\n"
             "one), after the kind's own rounding; the report ends with the pairs, and\n"
             "--parts writes a row per physical part with the column combination;\n"
             "--measured gives each part of a pair a measured part of its own"},
    {.option = "--two-part-above PCT",
     .help = "the threshold of --two-part, 0 to 10 percent (default 0.1)"},
    {.parameter = &network::kMuteParameter},
    {.kindsOwnRows = true},
    {.option = "--balanced FORM",
     .help = "a balanced attenuator, two legs per channel, hot and cold: legs (every\n"
             "kind: each leg the kind's network for half the load and half the source,\n"
             "the kind's impedance or total per leg; the ladder's and the relay's\n"
             "impedance must then be below half the load) or h (the ladder and the\n"
             "shunt: each series arm split into two equal halves, one in each leg, each\n"
             "rounded on its own; each shunt across the legs; the impedance\n"
             "differential). --load and --source are then differential, the levels and\n"
             "impedances too; the CSV and the JSON gain cm_gain_db (the common mode's\n"
             "gain to the outputs) and, with a tolerance, cmrr_p95_db (the common-mode\n"
             "rejection 95 % of the legs exceed, inf where nothing turns common mode\n"
             "into signal); --parts gains the column leg (hot, cold, across); --spice\n"
             "writes a differential and a common-mode analysis"},
    {.option = "--common-mode OHMS",
     .help = "with --balanced, the next stage's common-mode impedance per leg, from\n"
             "each input to ground (default half the load; inf for a transformer or a\n"
             "floating input): a data sheet's common-mode input impedance, measured\n"
             "with both inputs tied, is half of it. At least half the load: the load is\n"
             "RLa between the outputs and this from each to ground, RLa || 2 x OHMS =\n"
             "--load. Both legs' source halves and common-mode impedances are equal"},
    {.option = "--firmware FORM",
     .help = "the relay's masks by code for its firmware: c (a C header) or csv"},
    {.option = "--capacitance PF",
     .help = "the load's capacitance (the cable and the input), 0.001 to 1000000 pF:\n"
             "the roll-off frequency of each position, as the column rolloff_hz"},
    {.option = "--noise",
     .help = "each position's thermal noise into the load, as the column noise_uv"},
    {.option = "--taps LIST",
     .help = "the tap attenuations in dB from the input end instead of equal steps,\n"
             "0 first and then rising: 0,1,2,4,6,10,20; only TOTAL follows (nothing\n"
             "for the shunt and the ladder)"},
    {.option = "--design FILE",
     .help = "every input from a design file saved by the designer (with its\n"
             "tolerance analysis when it has a tolerance); nothing follows. --csv and\n"
             "--json write what the designer's Export CSV and Export JSON write; the\n"
             "report ends with the sheet of the file's own measured parts, if any"},
    {.option = "--tolerance PCT",
     .help = "the resistors' tolerance in percent, above 0 and below 50: the worst\n"
             "case and the Monte Carlo's channel match, after the summary and as the\n"
             "columns worst_low_db, worst_high_db, spread_p95_db and match_p95_db"},
    {.option = "--trials N",
     .help = "the Monte Carlo's channel pairs, 100 to 10000000 (default 10000)"},
    {.option = "--seed S", .help = "the Monte Carlo's seed, a 64-bit unsigned number (default 1)"},
    {.option = "--measured FILE",
     .help = "a list of measured parts (nominal,measured[,label] a line, a header line\n"
             "allowed; \";\" or a tab between the fields with --decimal-mark ,): each\n"
             "resistor of every channel gets a part of its value, for the smallest\n"
             "worst mismatch between the channels; the report ends with the sheet, --csv\n"
             "writes the sheet, --json all of it. Needs a tolerance (--tolerance or the\n"
             "design file's): parts further than it from their value are set aside"},
    {.option = "--sheet",
     .help = "--csv and --json write the sheet of a design file's own measured parts\n"
             "(what the designer's Export Assignment Sheet writes, and the JSON with the\n"
             "summary) instead of the positions; --measured implies it"},
    {.option = "--channels N",
     .help = "the channels --measured matches: 2 (stereo, the default) or 4 (balanced);\n"
             "a design file's own measured parts, matched without --measured (into\n"
             "the report, or --csv and --json with --sheet), are matched in the file's\n"
             "channels unless --channels gives others"},
    {.option = "--decimal-mark C",
     .help = "the decimal mark of DB_TEXT, of the measured list and of the report's\n"
             "numbers (default \".\")"},
    {.option = "--points",
     .help = "the chart's points instead of the report: series,x,y (series chain)"},
    {.option = "--csv",
     .help = "one line per resistor of the report (per position for the shunt and\n"
             "the ladder), in C notation"},
    {.option = "--json", .help = "the inputs, the rows and the summary as one JSON document"},
    {.option = "--parts",
     .help = "the parts: part,role,position,desired_ohm,standard_ohm,error_percent"},
    {.option = "--bill",
     .help = "the order list: every resistor value with how many the two channels take\n"
             "and how many to buy, then the switch or the relays:\n"
             "item,value,value_ohm,per_channel,for_2_channels,to_buy,series,\n"
             "tolerance_percent,note"},
    {.option = "--will-match",
     .help = "the builder will match the resistors from a measured batch: --bill buys 3\n"
             "for each one the build takes"},
    {.option = "--buy-per-part N",
     .help = "the resistors --bill buys for each one the build takes, 1 to 20 (default 1,\n"
             "or 3 with --will-match)"},
    {.option = "--check-sheet",
     .help = "what an ohmmeter must read of the soldered attenuator, nothing connected:\n"
             "at each position (a relay at rest and with each coil alone powered) between\n"
             "input and ground, output and ground, input and output, then each resistor\n"
             "of a series chain between its lugs, with the band of the tolerance (1 %\n"
             "without one): position,between,expected_ohm,low_ohm,high_ohm (\"open\" for\n"
             "no path); with --json as a JSON document"},
    {.option = "--spice POSITION",
     .help = "a SPICE netlist of the attenuator set to that position (1 at the most\n"
             "attenuation), with the source, the load and the capacitance; none of a\n"
             "position beyond SPICE's double numbers (a part below 1e-300 ohms, a level\n"
             "more than 6000 dB down) or with a part of 0 ohms or less"},
    {.option = "--coarse KIND",
     .help = "a cascade: a coarse stage of KIND (series, shunt or ladder) at the input,\n"
             "in front of the stage the other options describe, which drives the load;\n"
             "each stage is designed for the other (the fine stage for the coarse\n"
             "stage's output impedance at its top, the coarse stage for the fine stage's\n"
             "input impedance at its top) until no value changes. The report, --csv\n"
             "(coarse,fine,target_db,actual_db,deviation_db,input_ohm,output_ohm and the\n"
             "optional columns), --json and --parts (with the column stage) give every\n"
             "combined position, sorted by target; at most 1000 of them. --bill lists\n"
             "both stages' resistors and both switches; --measured matches a list to\n"
             "both stages, into the report or --json"},
    {.option = "--coarse-steps N --coarse-db S",
     .help = "the coarse stage's equal steps: N steps of S dB"},
    {.option = "--coarse-taps LIST", .help = "the coarse stage's taps instead, as --taps"},
    {.option = "--coarse-impedance OHMS",
     .help = "the coarse shunt's series resistor, the coarse ladder's impedance"},
    {.option = "--coarse-total KOHM",
     .help = "the coarse series chain's total in kilo-ohms (0.001 to 10000)"},
    {.option = "--spice COARSE,FINE", .help = "a cascade's netlist set to those positions"},
    {.option = "--help", .help = "this text"},
    {.option = "--version", .help = "the program's version"},
    {.option = "--", .help = "ends the options, for a DB_TEXT such as \"-\""},
};

// "  --load OHMS      the next stage's ...": the option in a column of 17, or followed by two
// spaces where it is wider, and the further lines under the first.
std::string entryText(std::string_view option, std::string_view help) {
    // Counts the option's own characters without the two spaces in front, so the help starts after
    // 2 + 17 = 19 characters.
    constexpr std::size_t kColumn = 17;
    // The conversion is needed because a string literal and a string_view have no operator+ before
    // C++26.
    std::string text = "  " + std::string(option);
    // "--load OHMS" has 11 characters and gets 6 spaces; "--common-mode OHMS" has 18 and gets the
    // fixed two, so its help starts after 22 characters. The comparison also guards the
    // subtraction: the sizes are unsigned, and 17 - 18 would wrap to a huge count that std::string
    // refuses by throwing. At exactly 17 the difference would be 0 and the help would touch the
    // option, so that width takes the two spaces too.
    text += option.size() < kColumn ? std::string(kColumn - option.size(), ' ') : "  ";
    for (const char c : help) {
        text += c;
        if (c == '\n') {
            // The 2 makes up for the spaces in front of the option. Further lines always start
            // after 19 characters, also under an option too wide for the column, whose first line
            // starts further right.
            text += std::string(kColumn + 2, ' ');
        }
    }
    // Closes the last line, so that each entry ends in exactly one new line and helpText can
    // append entries without a separator.
    return text + '\n';
}

// Brings a row of a parameter table into the form of an entry written out in kEntries, so both go
// through entryText and line up in the same column.
std::string parameterText(const network::Parameter& row) {
    // A row without a value name gets no space after its option. That space would count towards
    // the width: an option of 16 characters would become 17, miss the padding, and have its help
    // start after 21 characters instead of 19.
    const std::string option = row.valueName.empty()
                                   ? std::string(row.option)
                                   : std::string(row.option) + " " + std::string(row.valueName);
    return entryText(option, row.help);
}

// Compares addresses, not contents: a row is shared only if the list points to that very object. A
// copy with the same option would not be recognised and would be printed a second time among the
// kinds' own rows.
bool isShared(const network::Parameter* row) {
    return std::ranges::find(network::kSharedParameters, row) != network::kSharedParameters.end();
}

} // namespace

// Builds the text anew at each call, from the intro, the entries in order and the closing rules.
// The result has no new line at its end, since kOutro has none; whoever prints it has to end the
// line.
std::string helpText() {
    // The first new line ends the intro's last line, the second leaves a blank line before the
    // options.
    std::string text = std::string(kIntro) + "\n\n";
    for (const HelpEntry& entry : kEntries) {
        // The order of the tests decides what an entry is: a parameter's row first, then the place
        // of the kinds' rows, and an option with its own text if neither is set.
        if (entry.parameter) {
            text += parameterText(*entry.parameter);
        } else if (entry.kindsOwnRows) {
            // The rows come in the order everyKindParameter() gives them, all at this one place in
            // the list.
            for (const network::Parameter* row : network::everyKindParameter()) {
                // Shared rows add an empty string, because they have their own entries in
                // kEntries; without the test they would appear twice.
                text += isShared(row) ? "" : parameterText(*row);
            }
        } else {
            text += entryText(entry.option, entry.help);
        }
    }
    // One new line is enough for a blank line here, as the last entry has already ended its own.
    return text + "\n" + std::string(kOutro);
}

} // namespace stepatt::report
