// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/report_arguments.h"

#include "calc/chain_law.h"
#include "calc/design/bill_of_materials.h"
#include "calc/design/design_kinds.h"
#include "calc/design/design_limits.h"
#include "calc/design/extended_text.h"
#include "calc/float_faults.h"
#include "calc/network/shared_parameters.h"
#include "calc/resistance_text.h"
#include "calc/text/control_characters.h"
#include "calc/text/float_parse.h"
#include "calc/text/plain_number.h"
#include "calc/text/utf8_text.h"
#include "tools/cascade_arguments.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <utility>

namespace stepatt::report {
namespace {

using design::kDesignLimits;

// Reads TOTAL and STEPS for parseArguments. The name goes into the refusal, so the user sees which
// operand was at fault; a text without a value that fits 32 bits throws UsageError.
std::int32_t integerArgument(std::string_view name, std::string_view text) {
    const auto value = readWholeNumber<std::int32_t>(text);
    if (!value) {
        throw UsageError{std::string(name) + " '" + std::string(text) +
                         "' is not a 32-bit integer"};
    }
    return *value;
}

// "-5", "-0.5" and "-.5" are numbers, never options.
bool isNegativeNumber(std::string_view arg) {
    // A lone "-" is too short to be a number, so isOption takes it for an option and readOption
    // refuses it as unknown.
    if (arg.size() < 2 || arg[0] != '-') {
        return false;
    }
    // Looks one character past a leading point: "-.5" is judged by its '5', while "-." has nothing
    // behind the point and is judged by the '.' itself, so it is no number. Only this one
    // character is tested; "-5x" counts as a number here and is left to the operand's own reader
    // to refuse.
    const char next = arg[1] == '.' && arg.size() > 2 ? arg[2] : arg[1];
    return next >= '0' && next <= '9';
}

bool isOption(std::string_view arg) {
    // An empty argument is not an option, so it becomes an operand, and front() is not reached for
    // it.
    return !arg.empty() && arg.front() == '-' && !isNegativeNumber(arg);
}

// White space as the standard library tells it in the C.UTF-8 locale, and the no-break
// spaces and the next-line control, which it leaves out and which read as white space all the
// same.
bool isWhiteSpace(char32_t c) {
    // Built once, on the first call. Where the system has no C.UTF-8 locale the constructor throws
    // runtime_error, and the classic locale stands in rather than failing the whole command.
    static const std::locale utf8 = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    // use_facet gives a reference into the locale, valid while a locale holds the facet; utf8 is
    // static as well, so the reference lasts as long as it is used.
    static const auto& classes = std::use_facet<std::ctype<wchar_t>>(utf8);
    return classes.is(std::ctype_base::space, static_cast<wchar_t>(c)) || c == 0x85 || c == 0xA0 ||
           c == 0x2007 || c == 0x202F;
}

// A mark that a number could not be told from (digits, signs, the exponent's letter, spaces), or
// that a terminal would act on (a control character).
void checkDecimalMark(std::string_view mark) {
    const std::optional<Utf8Character> character = firstUtf8Character(mark);
    // The first character must use up the whole mark. The bytes are compared, not a count of one:
    // a two-byte character passes with bytes 2 and size 2, while ".," is refused with bytes 1 and
    // size 2.
    if (!character || character->bytes != mark.size()) {
        throw UsageError{"the decimal mark '" + std::string(mark) + "' is not one character"};
    }
    const char32_t c = character->code;
    // With 'e' as the mark, "1e5" could be 1.5 or an exponent, and with '-' a sign could not be
    // told from a mark, so these are refused before the mark reaches a number's reader.
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' || isWhiteSpace(c)) {
        throw UsageError{"the decimal mark '" + std::string(mark) +
                         "' would be read as part of a number"};
    }
    if (isControlCharacter(c)) {
        throw UsageError{"the decimal mark '" + std::string(mark) + "' is a control character"};
    }
}

void chooseSeries(Options& options, const SeriesTable& series) {
    // Series are compared by the address of their table, so asking twice for the same table passes
    // and two tables are a conflict. The pointer stays null until a series is asked for, which
    // inputBesidesDesign relies on.
    if (options.series && options.series != &series) {
        throw UsageError{"two different series chosen"};
    }
    options.series = &series;
}

void chooseOutput(Options& options, Output output) {
    // outputChosen is needed beside output because output holds a value even when no option set
    // it. Repeating the same output passes; a different one is refused instead of letting the last
    // one win.
    if (options.outputChosen && options.output != output) {
        throw UsageError{"choose one of --points, --csv, --json, --parts, --spice, --firmware, "
                         "--bill and --check-sheet"};
    }
    options.output = output;
    options.outputChosen = true;
}

// Joins the names with single spaces for the refusal of an unknown series. Reading them from
// kStandardSeries keeps the message in step with the table.
std::string seriesNames() {
    std::string names;
    for (const SeriesTable* series : kStandardSeries) {
        names += names.empty() ? "" : " ";
        names += series->name;
    }
    return names;
}

long double tolerancePercent(std::string_view text) {
    const std::optional<long double> value = readDecimal(text);
    if (!value) {
        throw UsageError{"--tolerance: '" + std::string(text) + "' is not a number of percent"};
    }
    // Both ends are excluded, so 0 is refused as well as the maximum. The test is written as the
    // negation of what is allowed, so that a value that is not a number, for which both
    // comparisons are false, is refused too.
    if (!(*value > 0 && *value < kMaxTolerancePercent)) {
        throw UsageError{"--tolerance: '" + std::string(text) +
                         "' is not above 0 and below 50 percent"};
    }
    return *value;
}

long double twoPartAbovePercent(std::string_view text) {
    const std::optional<long double> value = readDecimal(text);
    if (!value) {
        throw UsageError{"--two-part-above: '" + std::string(text) +
                         "' is not a number of percent"};
    }
    // The range comes from the designer's limits, so the command line and the design share one
    // bound; checkLimit words the refusal with that range.
    checkLimit("--two-part-above", text, *value, kDesignLimits.twoPartAbovePercent, "percent");
    return *value;
}

std::int64_t trialCount(std::string_view text) {
    const std::optional<std::int64_t> value = readWholeNumber<std::int64_t>(text);
    // The missing value is tested first, since the comparisons after it read the value. Both
    // kMinTrials and kMaxTrials are themselves allowed.
    if (!value || *value < kMinTrials || *value > kMaxTrials) {
        throw UsageError{"--trials: '" + std::string(text) + "' is not a whole number from " +
                         std::to_string(kMinTrials) + " to " + std::to_string(kMaxTrials)};
    }
    return *value;
}

std::uint64_t seedNumber(std::string_view text) {
    const std::optional<std::uint64_t> value = readWholeNumber<std::uint64_t>(text);
    // No range is checked beyond the type's own, so 0 is a seed like another number.
    if (!value) {
        throw UsageError{"--seed: '" + std::string(text) + "' is not a 64-bit unsigned number"};
    }
    return *value;
}

long double loadOhm(std::string_view text) {
    const long double load = resistanceArgument("--load", text);
    // Infinity is refused because an absent --load already stands for it: checkBalancedOptions
    // takes a missing load as infinite. Zero, negative and not-a-number values fail the first
    // test. The limits are checked afterwards, so these get the plainer message.
    if (!(load > 0.0L) || !std::isfinite(load)) {
        throw UsageError{"--load: the load must be a positive number of ohms, not '" +
                         std::string(text) + "'"};
    }
    checkLimit("--load", text, load, kDesignLimits.loadOhm, "ohms");
    return load;
}

} // namespace

namespace {

void chooseNamedSeries(Options& options, std::string_view name) {
    const SeriesTable* series = findSeries(name);
    if (!series) {
        throw UsageError{"unknown series '" + std::string(name) + "', not one of " + seriesNames()};
    }
    // Goes through chooseSeries rather than setting the field, so that --series and --e96 are held
    // against each other.
    chooseSeries(options, *series);
}

// Looks the kind up by name and lists the known names if there is none. Like the series, the same
// kind may be given twice but two different ones are refused. The default kind is not set here but
// in parseArguments, so that a kind given beside --design can still be noticed.
void chooseKind(Options& options, std::string_view name) {
    const network::Kind* kind = network::findKind(name);
    if (!kind) {
        std::string names;
        for (const network::Kind* each : network::kinds()) {
            names += names.empty() ? "" : ", ";
            names += each->name();
        }
        throw UsageError{"--kind: unknown kind '" + std::string(name) + "', not one of " + names};
    }
    if (options.kind && options.kind != kind) {
        throw UsageError{"--kind: two different kinds chosen, " +
                         std::string(options.kind->name()) + " and " + std::string(kind->name())};
    }
    options.kind = kind;
}

} // namespace

namespace {

std::string plainText(std::string_view text) {
    return std::string(text);
}

// A resistance of a kind's parameter: positive, or 0 where its row takes 0; within its row's
// limits.
long double parameterOhms(const network::Parameter& row, std::string_view text) {
    if (!row.zeroAllowed) {
        // The row's limits go straight to ohmsOption, which makes both the positivity check and
        // the range check.
        return ohmsOption(row.option, text, design::numberRange(row));
    }
    // A lower limit of 0 is what makes ohmsOption accept a zero, and the infinite upper limit
    // leaves the range to parameterAllows below. An infinite resistance is still refused, because
    // ohmsOption tests for a finite value before its limits.
    const long double ohms =
        ohmsOption(row.option, text, {0, std::numeric_limits<long double>::infinity()});
    if (!design::parameterAllows(row, ohms)) {
        throw UsageError{std::string(row.option) + ": '" + std::string(text) + "' is not " +
                         design::parameterRangeText(row) + " ohms"};
    }
    return ohms;
}

// A decimal of a kind's parameter in its row's unit, within its row's limits.
long double decimalOption(const network::Parameter& row, std::string_view text) {
    // The unit decides the reader: rows in ohms go through the resistance reader, the others
    // through readDecimal. A row whose unit is spelled otherwise would be read as a plain decimal.
    if (row.unit == "ohms") {
        return parameterOhms(row, text);
    }
    const std::optional<long double> value = readDecimal(text);
    const std::string start = std::string(row.option) + ": '" + std::string(text) + "' is not ";
    if (!value) {
        throw UsageError{start + "a number of " + std::string(row.unit)};
    }
    if (!design::parameterAllows(row, *value)) {
        throw UsageError{start + design::parameterRangeText(row) + " " + std::string(row.unit)};
    }
    return *value;
}

// The value of a kind's parameter as its option gives it.
network::ParameterValue parameterOption(const network::Parameter& row, std::string_view text) {
    switch (row.type) {
    case network::ParameterType::WholeNumber: {
        const std::optional<std::int64_t> value = readWholeNumber<std::int64_t>(text);
        if (!value || !design::inRange(*value, design::countRange(row))) {
            throw UsageError{std::string(row.option) + ": '" + std::string(text) +
                             "' is not a whole number " + design::parameterRangeText(row)};
        }
        return *value;
    }
    case network::ParameterType::Choice:
        // The text must equal one of the row's choices exactly, letter case included; the stored
        // value is a copy, so it does not depend on the argument's storage.
        if (std::ranges::find(row.choices, text) == row.choices.end()) {
            throw UsageError{std::string(row.option) + ": '" + std::string(text) + "' is not " +
                             network::choicesText(row, plainText)};
        }
        return std::string(text);
    case network::ParameterType::Flag:
        return true;
    // Leaves the switch for the shared return below, where decimalOption picks the reader by the
    // row's unit.
    case network::ParameterType::Decimal:
        break;
    }
    return decimalOption(row, text);
}

long double picofarads(std::string_view text) {
    const std::optional<long double> value = readDecimal(text);
    // Zero is refused here, before the limits, so that it gets the message about a positive
    // number; the negated comparison refuses a not-a-number value as well.
    if (!value || !(*value > 0)) {
        throw UsageError{"--capacitance: '" + std::string(text) +
                         "' is not a positive number of picofarads"};
    }
    checkLimit("--capacitance", text, *value, kDesignLimits.capacitancePf, "picofarads");
    return *value;
}

long long spicePosition(std::string_view text) {
    const std::optional<long long> value = readWholeNumber<long long>(text);
    // Only a negative or unreadable number is refused here. How many positions the design has is
    // not known while options are being read, so no upper bound is tested.
    if (!value || *value < 0) {
        throw UsageError{"--spice: '" + std::string(text) + "' is not a position number"};
    }
    return *value;
}

int channelCount(std::string_view text) {
    // The two spellings are compared as text, so "04" or "+2" is refused. The digit's distance
    // from '0' is then the count: '4' - '0' is 4.
    if (text == "2" || text == "4") {
        return text[0] - '0';
    }
    throw UsageError{"--channels: '" + std::string(text) + "' is not 2 or 4"};
}

int partsPerPart(std::string_view text) {
    const std::optional<int> value = readWholeNumber<int>(text);
    // Takes 1 up to and including kMaxPartsPerPart. That the option goes with --bill is checked
    // later by resolveSheetOutputs, as --bill may follow it on the command line.
    if (!value || *value < 1 || *value > design::kMaxPartsPerPart) {
        throw UsageError{"--buy-per-part: '" + std::string(text) +
                         "' is not a whole number from 1 to " +
                         std::to_string(design::kMaxPartsPerPart)};
    }
    return *value;
}

FirmwareForm firmwareForm(std::string_view text) {
    if (text == "c") {
        return FirmwareForm::CHeader;
    }
    if (text == "csv") {
        return FirmwareForm::Csv;
    }
    throw UsageError{"--firmware: '" + std::string(text) + "' is not c or csv"};
}

network::BalancedForm balancedForm(std::string_view text) {
    const std::optional<network::BalancedForm> form = network::balancedFormNamed(text);
    if (!form) {
        throw UsageError{"--balanced: '" + std::string(text) + "' is not legs or h"};
    }
    return *form;
}

// Zcm per leg: a positive resistance within the load's limits, or inf.
long double commonModeOhm(std::string_view text) {
    // Taken before the resistance reader, since the finite test below would refuse an infinity. An
    // infinite impedance passes the check against the load for whatever load is given, because
    // twice infinity is not below it.
    if (text == "inf") {
        return std::numeric_limits<long double>::infinity();
    }
    const long double ohms = resistanceArgument("--common-mode", text);
    if (!(ohms > 0.0L) || !std::isfinite(ohms)) {
        throw UsageError{"--common-mode: the common-mode impedance must be a positive number of "
                         "ohms or inf, not '" +
                         std::string(text) + "'"};
    }
    checkLimit("--common-mode", text, ohms, kDesignLimits.loadOhm, "ohms");
    return ohms;
}

// Reads one of the options that take a value; false when `arg` is none of them.
bool readValueOption(Options& options, std::string_view arg, std::string_view value) {
    // Coarse options and the kinds' parameter rows are tried before the fixed names. A fixed name
    // added to this chain must also be added to the list in optionTakesValue: readOption comes
    // here only for the options that function reports, and operandIndices uses it to skip their
    // values.
    if (isCoarseOption(arg)) {
        readCoarseOption(options.coarse, arg, value);
    } else if (const network::Parameter* row = parameterOfOption(arg)) {
        options.parameters.set(*row, parameterOption(*row, value));
    } else if (arg == "--firmware") {
        options.firmware = firmwareForm(value);
        chooseOutput(options, Output::Firmware);
    } else if (arg == "--buy-per-part") {
        options.partsPerPart = partsPerPart(value);
        // Remembers that the count came from the user, so that resolveSheetOutputs can insist on
        // --bill and does not replace the count with the one for --will-match.
        options.partsPerPartGiven = true;
    } else if (arg == "--kind") {
        chooseKind(options, value);
    } else if (arg == "--balanced") {
        options.balanced = balancedForm(value);
    } else if (arg == "--common-mode") {
        options.commonModeOhm = commonModeOhm(value);
    } else if (arg == "--capacitance") {
        options.capacitancePf = picofarads(value);
    } else if (arg == "--two-part-above") {
        options.twoPartAbovePercent = twoPartAbovePercent(value);
        // Giving the threshold also asks for two-part values, so --two-part need not be given with
        // it. The checks that test twoPart then apply too, and their messages name --two-part.
        options.twoPart = true;
    } else if (arg == "--spice") {
        // The combined form is tried first, and a value that does not give one is read as a plain
        // position number. A text that is neither is therefore refused in spicePosition's words.
        options.spiceCombined = combinedSpicePosition(value);
        if (!options.spiceCombined) {
            options.spicePosition = spicePosition(value);
        }
        chooseOutput(options, Output::Spice);
    } else if (arg == "--series") {
        chooseNamedSeries(options, value);
    } else if (arg == "--load") {
        options.loadOhm = loadOhm(value);
    } else if (arg == "--taps") {
        // Only reads the list. Its limits wait for parseArguments, because the least number of
        // taps depends on the kind, and --kind may come later.
        options.taps = tapList(arg, value);
    } else if (arg == "--design") {
        options.designFile = std::string(value);
    } else if (arg == "--tolerance") {
        options.tolerancePercent = tolerancePercent(value);
    } else if (arg == "--trials") {
        options.trials = trialCount(value);
    } else if (arg == "--seed") {
        options.seed = seedNumber(value);
    } else if (arg == "--measured") {
        options.measuredFile = std::string(value);
    } else if (arg == "--channels") {
        options.channels = channelCount(value);
    } else if (arg == "--decimal-mark") {
        // Checked before it is stored. The mark is first used to read DB_TEXT after all options
        // are in, so it may stand anywhere among them.
        checkDecimalMark(value);
        options.decimalMark = std::string(value);
    } else {
        return false;
    }
    return true;
}

// Reads the option `arg`, taking its value from args[i + 1] when it has one.
void readOption(Options& options, std::string_view arg, const std::vector<std::string_view>& args,
                std::size_t& i) {
    if (optionTakesValue(arg)) {
        // Moves the caller's index onto the value, so the loop in parseArguments goes on behind
        // it. The value is taken whatever it looks like: in "--load --csv" the text "--csv" is the
        // load's. operandIndices skips values by the same rule, and the two must agree.
        if (++i == args.size()) {
            throw UsageError{std::string(arg) + " needs a value"};
        }
        readValueOption(options, arg, args[i]);
    } else if (const network::Parameter* flag = parameterOfOption(arg)) {
        // A row found here must be a flag, since rows of the other types were sent to the branch
        // above by optionTakesValue.
        options.parameters.set(*flag, true);
    } else if (arg == "--e96") {
        chooseSeries(options, kE96Series);
    } else if (arg == "--points") {
        chooseOutput(options, Output::Points);
    } else if (arg == "--csv") {
        chooseOutput(options, Output::Csv);
    } else if (arg == "--json") {
        chooseOutput(options, Output::Json);
    } else if (arg == "--parts") {
        chooseOutput(options, Output::Parts);
    } else if (arg == "--bill") {
        chooseOutput(options, Output::Bill);
    } else if (arg == "--will-match") {
        options.willMatch = true;
    } else if (arg == "--check-sheet") {
        // Does not go through chooseOutput, because --json may stand beside it, before or after;
        // resolveSheetOutputs settles the pair once the whole line is read.
        options.checkSheet = true;
    } else if (arg == "--two-part") {
        options.twoPart = true;
    } else if (arg == "--noise") {
        options.noise = true;
    } else if (arg == "--sheet") {
        options.sheet = true;
    } else if (arg == "--help" || arg == "-h") {
        options.help = true;
    } else if (arg == "--version") {
        options.version = true;
    } else {
        throw UsageError{"unknown option '" + std::string(arg) + "'"};
    }
}

// The first input option given besides --design, which takes every input from its file.
std::optional<std::string_view> inputBesidesDesign(const Options& options) {
    // A set pointer means the user chose a series only because parseArguments calls this before
    // filling in the defaults for series and kind. Filled in earlier, they would make a plain
    // --design be refused.
    if (options.series) {
        return "the series";
    }
    if (options.loadOhm) {
        return "--load";
    }
    if (options.taps) {
        return "--taps";
    }
    if (options.tolerancePercent) {
        return "--tolerance";
    }
    if (options.trials) {
        return "--trials";
    }
    if (options.seed) {
        return "--seed";
    }
    if (options.cascade()) {
        // This view points into the string held by options, so the result must be used while
        // options is alive, as checkDesignOptions does.
        return options.coarse.firstOption;
    }
    if (options.kind) {
        return "--kind";
    }
    for (const network::Parameter* row : network::everyKindParameter()) {
        if (options.parameters.holds(row->key)) {
            return row->option;
        }
        // --capacitance has no row among the parameters, so it is looked at right after the
        // source's row, which fixes its place in the order in which options are reported.
        if (row == &network::kSourceParameter && options.capacitancePf) {
            return "--capacitance";
        }
    }
    for (const auto& [given, name] :
         {std::pair{options.twoPart, "--two-part"},
          std::pair{options.balanced.has_value(), "--balanced"},
          std::pair{options.commonModeOhm.has_value(), "--common-mode"}}) {
        if (given) {
            return name;
        }
    }
    // Output options, --decimal-mark, --measured and --channels are not among those looked at, so
    // they may stand beside --design.
    return std::nullopt;
}

// --check-sheet writes CSV, or JSON with --json; --will-match and --buy-per-part say how many
// resistors --bill buys.
void resolveSheetOutputs(Options& options) {
    if (options.checkSheet) {
        // The only output that may already be chosen is JSON; for instance --check-sheet with
        // --bill is refused here.
        if (options.outputChosen && options.output != Output::Json) {
            throw UsageError{"--check-sheet writes CSV, or JSON with --json; leave out the other "
                             "output options"};
        }
        // Must be read before outputChosen is set below: at this point it is true just when --json
        // was given, as the other outputs have been refused.
        options.checkSheetJson = options.outputChosen;
        options.output = Output::CheckSheet;
        options.outputChosen = true;
    }
    // Tested after the check sheet has settled the output, so --will-match beside --check-sheet is
    // refused too.
    if ((options.willMatch || options.partsPerPartGiven) && options.output != Output::Bill) {
        throw UsageError{std::string(options.willMatch ? "--will-match" : "--buy-per-part") +
                         " says what --bill buys; it needs --bill"};
    }
    // A count given with --buy-per-part wins over the one that --will-match implies.
    if (options.willMatch && !options.partsPerPartGiven) {
        options.partsPerPart = design::kMatchingPartsPerPart;
    }
}

// A measured list is matched to the report, the CSV or the JSON, with the tolerance that sets
// its wrong parts apart (--tolerance, or the design file's, checked when it is read).
void checkMeasuredOptions(const Options& options) {
    // Report is the output when no option chose one. The check sheet no longer counts as JSON
    // here, since resolveSheetOutputs has already turned the output into CheckSheet.
    const bool matchedOutput = options.output == Output::Report || options.output == Output::Csv ||
                               options.output == Output::Json;
    if (options.sheet && !matchedOutput) {
        throw UsageError{"--sheet writes the matching's sheet as --csv or --json"};
    }
    // With a design file the question stays open, because the file is not read here and may hold
    // the list.
    if (options.sheet && !options.measuredFile && !options.designFile) {
        throw UsageError{"--sheet needs a measured list: --measured, or a design file that holds "
                         "one"};
    }
    if (!options.measuredFile) {
        // A design file may hold a measured list of its own; whether it does is told once it
        // is read.
        if (options.channels && !options.designFile) {
            throw UsageError{"--channels needs --measured"};
        }
        if (options.channels && !matchedOutput) {
            throw UsageError{"--channels matches a measured list into the report, --csv or --json"};
        }
        return;
    }
    if (!matchedOutput) {
        throw UsageError{"--measured writes the report, --csv or --json"};
    }
    if (!options.designFile && !options.tolerancePercent) {
        throw UsageError{"--measured needs --tolerance: the parts' tolerance tells a wrong part "
                         "from a merely far one, and gives the random parts' match"};
    }
}

void checkDesignOptions(const Options& options, std::size_t positional) {
    // The options are checked before the operands, so a line with both faults names the option.
    if (const auto other = inputBesidesDesign(options)) {
        throw UsageError{"--design takes every input from the file, so " + std::string(*other) +
                         " has no place beside it"};
    }
    if (positional != 0) {
        throw UsageError{"--design takes every input from the file; nothing follows it"};
    }
}

void checkToleranceOptions(const Options& options) {
    // The trials and the seed serve the tolerance analysis, so without a tolerance they would have
    // no effect; they are refused rather than ignored. If both are given, --trials is named.
    if (!options.tolerancePercent && (options.trials || options.seed)) {
        throw UsageError{std::string(options.trials ? "--trials" : "--seed") +
                         " needs --tolerance"};
    }
    if (options.tolerancePercent && options.output == Output::Points) {
        throw UsageError{"--points shows no tolerance analysis; leave out --tolerance"};
    }
    if (options.twoPart && options.output == Output::Points) {
        throw UsageError{"--points are the chart of single values; leave out --two-part"};
    }
}

// An option of a field the kind does not take, a field it needs and was not given, a rounding
// it does not know, or an output it has not.
void checkKindOptions(const Options& options) {
    // The kind must be set by now; parseArguments puts in the series chain before calling this.
    const network::Kind& kind = *options.kind;
    const std::string with = " with --kind " + std::string(kind.name());
    // Walks the parameters of all kinds, not just this one's, because the aim is to find a given
    // option that belongs to another kind. The loop over kind.parameters() below asks the
    // opposite: which of its own required rows is absent.
    for (const network::Parameter* row : network::everyKindParameter()) {
        if (options.parameters.holds(row->key) && !kind.takes(*row)) {
            throw UsageError{std::string(row->option) + " has no place" + with};
        }
    }
    if (options.taps && !kind.uses(network::Field::Law)) {
        throw UsageError{"--taps has no place" + with};
    }
    for (const network::Parameter& row : kind.parameters()) {
        if (row.required && !options.parameters.holds(row.key)) {
            throw UsageError{"--kind " + std::string(kind.name()) + " needs " +
                             std::string(row.option)};
        }
    }
    const network::Parameter& rounding = network::kRoundingParameter;
    // The stored choice is a text, so it is turned into a rounding and looked for among those the
    // kind has. A name valid for the parameter can thus still be refused for this kind.
    if (options.parameters.holds(rounding.key) &&
        std::ranges::find(kind.roundings(), network::roundingNamed(options.parameters.choice(
                                                rounding))) == kind.roundings().end()) {
        throw UsageError{std::string(rounding.option) + ": that rounding has no place" + with};
    }
    if (options.output == Output::Points && !kind.uses(network::Field::Total)) {
        throw UsageError{"--points are the series chain's chart; they have no place" + with};
    }
}

// A balanced form the kind has, a Zcm the load allows, and the outputs a balanced design writes.
void checkBalancedOptions(const Options& options) {
    if (!options.balanced) {
        if (options.commonModeOhm) {
            throw UsageError{"--common-mode is the balanced load's; it needs --balanced"};
        }
        return;
    }
    const network::Kind& kind = *options.kind;
    // The H form divides the series arms between the two legs, so it needs a kind whose arms can
    // be split; the form in legs has no such condition.
    if (*options.balanced == network::BalancedForm::H && !kind.splitsSeriesArms()) {
        throw UsageError{"--balanced h: --kind " + std::string(kind.name()) +
                         " has no H form (its arms do not split between the legs); it is "
                         "balanced in legs"};
    }
    if (options.commonModeOhm) {
        // Without --load the load is infinite, so twice a finite Zcm is below it and only inf
        // passes.
        const long double load =
            options.loadOhm.value_or(std::numeric_limits<long double>::infinity());
        // RLa in parallel with 2 Zcm can only be lower than 2 Zcm, so no RLa reaches a load above
        // that. With --load 600, 250 ohms per leg gives 500 and is refused; 300 gives exactly 600
        // and passes, with RLa then infinite.
        if (2 * *options.commonModeOhm < load) {
            throw UsageError{
                "--common-mode: " + design::shortestText(*options.commonModeOhm) +
                " ohms per leg is below half the load (" +
                (options.loadOhm ? "--load " + design::shortestText(*options.loadOhm)
                                 : std::string("no --load: infinite")) +
                "); the load is RLa between the outputs and Zcm from each to ground, RLa || 2 Zcm "
                "= RL"};
        }
    }
    // The list's pairs must all have one type, hence c_str() for the coarse option's name beside
    // the literals. That pointer stays valid because options is not changed during the loop.
    for (const auto& [given, name] :
         {std::pair{options.output == Output::Points, "--points"},
          std::pair{options.output == Output::Bill, "--bill"},
          std::pair{options.output == Output::CheckSheet, "--check-sheet"},
          std::pair{options.measuredFile.has_value(), "--measured"},
          std::pair{options.sheet, "--sheet"},
          std::pair{options.cascade(), options.coarse.firstOption.c_str()}}) {
        if (given) {
            throw UsageError{std::string(name) + " has no place with --balanced"};
        }
    }
}

// The equal steps of a kind other than the series chain (whose TOTAL STEPS DB_TEXT are the
// window's inputs, read by the window's rules) within the designer's limits: Steps + 1
// positions, each step a whole number of the designer's divisions of a dB. A DB_TEXT that is no
// number is left to the kind, which says so.
void checkStepLimits(const Options& options) {
    // The names are the operands' own, so a refusal speaks of STEPS and DB_TEXT. STEPS 23 with
    // DB_TEXT 2.5, for example, means 24 positions, the deepest at 23 x 2.5 = 57.5 dB, and that
    // depth is what is held against the limit.
    checkEqualSteps({"STEPS", options.steps, "DB_TEXT", options.dbText}, options.decimalMark);
}

// The last position, where the kind's own parameters place it (the relay's last code), within
// the deepest level.
void checkLastPosition(const Options& options) {
    const std::optional<network::LastPosition> last =
        options.kind->lastPosition(options.parameters);
    // No value means that the kind's parameters do not place a last position, so there is nothing
    // to check.
    if (!last || design::inRange(last->db, kDesignLimits.deepestDb)) {
        return;
    }
    // The refusal names the parameter that sets the position, with its value and unit, so the user
    // is told which option to change and not just the depth reached.
    const network::Parameter& setBy = *last->setBy;
    const std::string positionName(design::designKindOf(*options.kind).positionName);
    throw UsageError{std::string(setBy.option) + ": " +
                     design::shortestText(options.parameters.decimal(setBy)) + " " +
                     std::string(setBy.unit) + " with " + last->with + " reaches " +
                     design::shortestText(last->db) + " dB at " + positionName + " " +
                     design::shortestText(last->number) + "; the deepest " + positionName +
                     " must be " + design::rangeText(kDesignLimits.deepestDb) + " dB"};
}

} // namespace

// Finds the row by the option's exact spelling, or gives null, which the callers use to tell the
// kinds' parameters from the fixed options. The pointer is to the shared row and not to a copy.
const network::Parameter* parameterOfOption(std::string_view arg) {
    for (const network::Parameter* row : network::everyKindParameter()) {
        if (row->option == arg) {
            return row;
        }
    }
    return nullptr;
}

// Both passes over the arguments, operandIndices and readOption, ask this, so they agree on which
// argument is a value. A flag row answers false at once; names in neither the rows nor the list
// are left to isCoarseOption.
bool optionTakesValue(std::string_view arg) {
    if (const network::Parameter* row = parameterOfOption(arg)) {
        return row->type != network::ParameterType::Flag;
    }
    for (const std::string_view option :
         {"--series", "--load", "--taps", "--design", "--tolerance", "--trials", "--seed",
          "--decimal-mark", "--kind", "--capacitance", "--spice", "--firmware", "--measured",
          "--channels", "--buy-per-part", "--two-part-above", "--balanced", "--common-mode"}) {
        if (arg == option) {
            return true;
        }
    }
    return isCoarseOption(arg);
}

// Gives the operands' places in ascending order without judging the options. For "--load 10k -5
// --csv -- --x" it skips 10k as a value, keeps -5 as a negative number and takes --x because it
// follows "--": the result is 2 and 5. An option at the end that lacks its value is no error here;
// readOption reports it.
std::vector<std::size_t> operandIndices(const std::vector<std::string_view>& args) {
    std::vector<std::size_t> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Must come before isOption, which would take "--" for an option.
        if (args[i] == "--") {
            for (++i; i < args.size(); ++i) {
                operands.push_back(i);
            }
        } else if (!isOption(args[i])) {
            operands.push_back(i);
        } else if (optionTakesValue(args[i])) {
            ++i;
        }
    }
    return operands;
}

// Reads the line in two passes, first finding the operands and then reading the options, and
// afterwards checks the combinations. Options may therefore stand before, between or after the
// operands, and their order does not matter to the checks.
Options parseArguments(const std::vector<std::string_view>& args) {
    Options options;
    const std::vector<std::size_t> operandAt = operandIndices(args);
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        // The search relies on operandIndices giving ascending places. Values of options do not
        // come up here, because readOption has moved i past them.
        if (std::ranges::binary_search(operandAt, i)) {
            continue;
        }
        readOption(options, args[i], args, i);
        // Returns at once, so what follows --help or --version is not read and no combination is
        // checked; a fault in an option before it has already thrown.
        if (options.help || options.version) {
            return options;
        }
    }
    std::vector<std::string_view> operands;
    for (const std::size_t at : operandAt) {
        operands.push_back(args[at]);
    }
    const std::size_t positional = operands.size();
    // Comes before the other checks because it settles the output that they test.
    resolveSheetOutputs(options);
    checkMeasuredOptions(options);
    // Leaves before the defaults are filled in, so with a design file series and kind stay null
    // and the inputs come from the file.
    if (options.designFile) {
        checkDesignOptions(options, positional);
        return options;
    }
    checkToleranceOptions(options);
    if (!options.series) {
        options.series = &kE24Series;
    }
    if (!options.kind) {
        // The checks from here on dereference the kind, so the default must be set first.
        options.kind = &network::seriesChainKind();
    }
    checkKindOptions(options);
    checkBalancedOptions(options);
    checkLastPosition(options);
    if (options.taps) {
        checkTapLimits("--taps", *options.taps, *options.kind);
    }
    // The series chain has a total first; the other kinds are sized by their impedance.
    const bool total = options.kind->uses(network::Field::Total);
    const bool law = options.kind->uses(network::Field::Law);
    // The series chain takes TOTAL STEPS DB_TEXT, which is three operands, or one with --taps. A
    // kind with a law but no total takes two, or none with --taps; a kind with neither takes none.
    const std::size_t wanted = (total ? 1 : 0) + (law && !options.taps ? 2 : 0);
    if (positional != wanted) {
        throw UsageError{positional < wanted ? "missing arguments" : "too many arguments"};
    }
    if (total) {
        // The count has been matched above, so front() exists here and the places counted from the
        // end below are valid.
        options.total = integerArgument("TOTAL", operands.front());
    }
    if (law && !options.taps) {
        // Counting from the end serves both forms: STEPS is at place 1 of three operands behind a
        // total and at place 0 of two without one.
        options.steps = integerArgument("STEPS", operands[positional - 2]);
        options.dbText = std::string(operands.back());
        if (!total) {
            checkStepLimits(options);
        }
    }
    // Tested only where there is a load, as a total of zero or less is not refused here without
    // one.
    if (total && options.loadOhm && options.total <= 0) {
        throw UsageError{"a load needs a positive TOTAL, not " + std::to_string(options.total)};
    }
    // Comes last, when the fine stage's options, defaults and operands are all in place.
    checkCascadeOptions(options);
    return options;
}

} // namespace stepatt::report
