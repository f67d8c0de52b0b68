// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_file.h"

#include "calc/design/design_check.h"
#include "calc/design/extended_text.h"
#include "calc/design/json_tree.h"
#include "calc/design/quoted_text.h"
#include "calc/file_text.h"
#include "calc/network/balanced_parameters.h"
#include "calc/network/kind.h"
#include "calc/network/network_inputs.h"
#include "calc/network/shared_parameters.h"
#include "calc/text/control_characters.h"
#include "calc/text/utf8_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace stepatt::design {
namespace {

// A valid design nests three levels deep; the bound keeps a hostile file from building a
// deep tree before it is refused.
constexpr int kMaxNesting = 64;

constexpr std::string_view kFormatKey = "format";
constexpr std::string_view kVersionKey = "version";
constexpr std::string_view kUniformKind = "uniform";
constexpr std::string_view kTapsKind = "taps";
// Reading compares the file's version with these to know which fields to expect, and
// designFileText() picks the version to write from them. A single parameter has no constant here:
// its row carries the version in fileVersion.
constexpr int kKindsVersion = 2;    // the first with the kind and its fields
constexpr int kMatchingVersion = 3; // the first with the matching
constexpr int kTwoPartVersion = 4;  // the first with two-part values, the matching optional
constexpr int kCascadeVersion = 6;  // the first with a coarse stage, optional

// The dotted names serve look-up and messages alike: memberOf() searches for what follows the last
// dot, while a refusal prints the whole name.
constexpr std::string_view kMatching = "matching";
constexpr std::string_view kChannels = "matching.channels";
constexpr std::string_view kParts = "matching.parts";
constexpr std::string_view kAssignment = "matching.assignment";

// Ends the reading of a file; designFromText() turns it into its error.
struct Refusal {
    // The text without the file's path, which readWholeDesignFile() puts in front when there is a
    // path.
    std::string message;
};

// Only designFileFromText() catches a Refusal, and only around designFileOf(). A helper that may
// refuse therefore has to run below that call; from the writing side the exception would escape to
// the caller.
[[noreturn]] void refuse(std::string message) {
    throw Refusal{std::move(message)};
}

// The default takes the signed, unsigned and floating-point types together, since a message has no
// use for the difference.
std::string kindOf(const ExtendedJson& value) {
    switch (value.type()) {
    case ExtendedJson::value_t::null:
        return "null";
    case ExtendedJson::value_t::boolean:
        return "a boolean";
    case ExtendedJson::value_t::string:
        return "a string";
    case ExtendedJson::value_t::array:
        return "an array";
    case ExtendedJson::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

// A value as a message shows it: numbers and strings as they read, anything else by kind.
std::string describe(const ExtendedJson& value) {
    if (value.is_number_float()) {
        return shortestText(value.get<long double>());
    }
    // Unsigned has to be tested before integer, because is_number_integer() is true for both.
    // Taken as signed, 18446744073709551615 would show as -1.
    if (value.is_number_unsigned()) {
        return std::to_string(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<std::int64_t>());
    }
    if (value.is_string()) {
        return quotedText(value.get_ref<const std::string&>());
    }
    return kindOf(value);
}

// `size` is unknown for a file read up to the limit without knowing its size beforehand.
std::string tooLarge(std::optional<std::uintmax_t> size) {
    // The size check on a text and the error from reading a file both come through here, so the
    // two say the same thing.
    return tooLargeText({FileTextError::Reason::TooLarge, 0, size}, kMaxDesignFileBytes,
                        "a design file");
}

// The member that `field` ("law.positions") names in `object`.
const ExtendedJson& memberOf(const ExtendedJson& object, std::string_view field) {
    // Given "matching.parts[3].label" this looks up "label" and still names the full path if it is
    // missing. The caller passes the object that directly holds the member, as the path itself is
    // not walked. The reference returned points into the document and lives no longer than it.
    const std::size_t dot = field.rfind('.');
    const std::string name(dot == std::string_view::npos ? field : field.substr(dot + 1));
    const auto found = object.find(name);
    if (found == object.end()) {
        refuse("missing field " + std::string(field));
    }
    return *found;
}

// A refused array or object shows only as its kind, so the message stays short however large the
// value is.
[[noreturn]] void wrongType(std::string_view field, std::string_view wanted,
                            const ExtendedJson& value) {
    refuse(std::string(field) + " must be " + std::string(wanted) + ", not " + describe(value));
}

// Takes the value and its name apart, so that an array entry, which has no member name to look up,
// can be read under a name such as "law.taps_db[2]".
long double numberOf(const ExtendedJson& value, std::string_view field) {
    if (value.is_number_float()) {
        return value.get<long double>();
    }
    // Every 64-bit integer is exact in extended.
    if (value.is_number_unsigned()) {
        return static_cast<long double>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return static_cast<long double>(value.get<std::int64_t>());
    }
    wrongType(field, "a number", value);
}

long double numberField(const ExtendedJson& object, std::string_view field) {
    return numberOf(memberOf(object, field), field);
}

// Null means "no value" and gives nullopt; a field that is absent altogether is still refused by
// memberOf().
std::optional<long double> numberOrNullField(const ExtendedJson& object, std::string_view field) {
    const ExtendedJson& value = memberOf(object, field);
    if (value.is_null()) {
        return std::nullopt;
    }
    // Tested here although numberOf() would refuse too, because its message would not say that
    // null is allowed.
    if (!value.is_number()) {
        wrongType(field, "a number or null", value);
    }
    return numberOf(value, field);
}

// True for 1e4 and 100.0, and for digits too long for 64 bits, which the JSON reader stores as
// floating point. False for 100, which is stored as an integer, and for 2.5.
bool isWholeDecimal(const ExtendedJson& value) {
    if (!value.is_number_float()) {
        return false;
    }
    const auto number = value.get<long double>();
    return std::isfinite(number) && std::trunc(number) == number;
}

// A whole number given as a decimal ("1e4", "100.0", or one beyond 64 bits): the file holds
// whole numbers in digits alone.
[[noreturn]] void wholeInDigits(std::string_view field, const ExtendedJson& value) {
    refuse(std::string(field) + " is " + describe(value) +
           " written with a point or an exponent; a whole number is written in digits alone");
}

// A whole number within `range`, written without a fraction or an exponent.
std::int64_t countField(const ExtendedJson& object, std::string_view field,
                        const CountRange& range) {
    const ExtendedJson& value = memberOf(object, field);
    // The range comes before the notation, so that nobody is told to rewrite a number that would
    // be refused anyway. With a range of 1 to 100, 1e4 gets the range message and 1e2 the advice
    // to write digits alone.
    if (isWholeDecimal(value)) {
        const auto number = value.get<long double>();
        if (number < static_cast<long double>(range.lowest) ||
            number > static_cast<long double>(range.highest)) {
            refuse(std::string(field) + " is " + describe(value) + "; it must be " +
                   rangeText(range));
        }
        wholeInDigits(field, value);
    }
    // What is left here is a fraction such as 2.5 or something that is no number at all.
    if (!value.is_number_integer()) {
        wrongType(field, "a whole number", value);
    }
    // Above the signed maximum the conversion below would wrap: 9223372036854775808 would turn
    // into a negative count, and the message would show a number the file does not hold. The value
    // is refused while it can still be printed as written.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        refuse(std::string(field) + " is " + describe(value) + "; it must be " + rangeText(range));
    }
    const auto count = value.get<std::int64_t>();
    if (auto p = checkCount(field, count, range)) {
        refuse(p->message);
    }
    return count;
}

// Covers the full unsigned 64-bit range, which countField() cannot, as its result is signed.
std::uint64_t unsignedField(const ExtendedJson& object, std::string_view field) {
    const ExtendedJson& value = memberOf(object, field);
    // "-0" reads as a signed integer.
    if (value.is_number_integer() && value.get<std::int64_t>() == 0) {
        return 0;
    }
    const long double largest = static_cast<long double>(std::numeric_limits<std::uint64_t>::max());
    // Only a whole decimal that would fit gets the advice on notation. A negative one, or
    // 18446744073709551616, which is stored as floating point, falls through to the message that
    // names the range.
    if (isWholeDecimal(value) && value.get<long double>() >= 0 &&
        value.get<long double>() <= largest) {
        wholeInDigits(field, value);
    }
    if (!value.is_number_unsigned()) {
        wrongType(field,
                  "a whole number from 0 to " +
                      std::to_string(std::numeric_limits<std::uint64_t>::max()),
                  value);
    }
    return value.get<std::uint64_t>();
}

// The string belongs to the document, which designFileFromText() drops when it returns; whoever
// keeps the text has to copy it.
const std::string& stringField(const ExtendedJson& object, std::string_view field) {
    const ExtendedJson& value = memberOf(object, field);
    if (!value.is_string()) {
        wrongType(field, "a string", value);
    }
    return value.get_ref<const std::string&>();
}

const ExtendedJson& objectField(const ExtendedJson& object, std::string_view field) {
    const ExtendedJson& value = memberOf(object, field);
    if (!value.is_object()) {
        wrongType(field, "an object", value);
    }
    return value;
}

// The versions this stepatt reads, as its messages say them: "1 and 2".
std::string readableVersions() {
    std::string text;
    for (int version = kFirstDesignFormatVersion; version <= kDesignFormatVersion; ++version) {
        if (version > kFirstDesignFormatVersion) {
            // The last version is joined with "and", those between with a comma: versions 1 to 4
            // read "1, 2, 3 and 4".
            text += version == kDesignFormatVersion ? " and " : ", ";
        }
        text += std::to_string(version);
    }
    return text;
}

// Format first, then version: a file of another program or of a later version is named as
// such before any of its fields is judged. The file's version.
int formatAndVersion(const ExtendedJson& document) {
    const std::string expected = quotedText(kDesignFormatName);
    if (!document.is_object()) {
        refuse("not a stepatt design: the document is " + kindOf(document) + ", not an object");
    }
    const auto format = document.find(kFormatKey);
    if (format == document.end()) {
        refuse("not a stepatt design: it has no " + quotedText(kFormatKey) + " field");
    }
    if (!format->is_string() || format->get_ref<const std::string&>() != kDesignFormatName) {
        refuse("not a stepatt design: format is " + describe(*format) + ", not " + expected);
    }

    const std::string reads = readableVersions();
    const ExtendedJson& version = memberOf(document, kVersionKey);
    // A version of 2.0 is refused here as well, being stored as floating point.
    if (!version.is_number_integer()) {
        wrongType(kVersionKey, "a whole number", version);
    }
    // The comparison is made on the unsigned value, so a version too large for a signed integer is
    // reported as newer and does not wrap to a negative one in the check below.
    if (version.is_number_unsigned() && version.get<std::uint64_t>() > kDesignFormatVersion) {
        refuse("written by a newer stepatt: version " + describe(version) + ", this one reads " +
               reads);
    }
    // Catches zero and negative versions. After it the version lies between the first and the
    // current one, so the narrowing to int loses nothing.
    if (version.get<std::int64_t>() < kFirstDesignFormatVersion) {
        refuse("version " + describe(version) + " is not a version of the design file; this " +
               "stepatt reads " + reads);
    }
    return static_cast<int>(version.get<std::int64_t>());
}

// The law of `law`, its fields named under `prefix` ("coarse.").
Law lawOf(const ExtendedJson& law, const std::string& prefix = {}) {
    // With the prefix "coarse.", "law.positions" becomes "coarse.law.positions" in messages. The
    // look-up is unchanged, because memberOf() still takes what follows the last dot.
    const auto named = [&prefix](std::string_view field) { return prefix + std::string(field); };
    const std::string& kind = stringField(law, named(field::kLawKind));
    if (kind == kUniformKind) {
        EqualSteps uniform;
        // The range is checked at once because the count is narrowed to int. The step size is only
        // read as a number here; designOf() passes the finished law to checkDesign().
        uniform.positions =
            static_cast<int>(countField(law, named(field::kPositions), kDesignLimits.positions));
        uniform.dbPerStep = numberField(law, named(field::kDbPerStep));
        return uniform;
    }
    if (kind == kTapsKind) {
        const ExtendedJson& list = memberOf(law, named(field::kTapsDb));
        if (!list.is_array()) {
            wrongType(named(field::kTapsDb), "an array of numbers", list);
        }
        TapList taps;
        taps.tapDb.reserve(list.size());
        // Only the type of each entry is checked, and an empty list gets through this loop;
        // judging the list as a law is left to checkDesign().
        for (const ExtendedJson& entry : list) {
            // The number of taps read so far is the index of the current entry, so the name has to
            // be built before the push.
            const std::string entryField =
                named(field::kTapsDb) + "[" + std::to_string(taps.tapDb.size()) + "]";
            taps.tapDb.push_back(numberOf(entry, entryField));
        }
        return taps;
    }
    refuse(named(field::kLawKind) + " is " + quotedText(kind) + "; it must be " +
           quotedText(kUniformKind) + " or " + quotedText(kTapsKind));
}

bool booleanField(const ExtendedJson& object, std::string_view field) {
    const ExtendedJson& value = memberOf(object, field);
    if (!value.is_boolean()) {
        wrongType(field, "true or false", value);
    }
    return value.get<bool>();
}

std::optional<long double> limitedOrNullField(const ExtendedJson& object, std::string_view field,
                                              const NumberRange& range) {
    const std::optional<long double> value = numberOrNullField(object, field);
    // The range applies only to a number; null passes as no value.
    if (value) {
        if (auto p = checkNumber(field, *value, range)) {
            refuse(p->message);
        }
    }
    return value;
}

// A parameter's value as its row reads it, within its row's limits whatever the design's kind,
// so that a value kept for another kind comes back as it was.
network::ParameterValue parameterOf(const ExtendedJson& object, const network::Parameter& row) {
    // Stays as constructed when a row that allows none holds null, and that is what the check at
    // the end then receives.
    network::ParameterValue value;
    switch (row.type) {
    case network::ParameterType::Decimal:
        if (row.noneAllowed) {
            if (const std::optional<long double> number = numberOrNullField(object, row.key)) {
                value = *number;
            }
        } else {
            value = numberField(object, row.key);
        }
        break;
    // Whole numbers and flags return directly: countField() has already applied the row's range,
    // and a flag has none. Decimals and choices go on to checkParameter().
    case network::ParameterType::WholeNumber:
        return countField(object, row.key, countRange(row));
    case network::ParameterType::Flag:
        return booleanField(object, row.key);
    case network::ParameterType::Choice:
        value = stringField(object, row.key);
        break;
    }
    if (auto p = checkParameter(row, value)) {
        refuse(p->message);
    }
    return value;
}

// The fields version 2 adds: the kind, every kind's parameters of that version, and the load's
// capacitance after the source, where version 2 has it.
void readKindFields(const ExtendedJson& document, Design& design) {
    design.kind = stringField(document, field::kKind);
    for (const network::Parameter* row : network::everyKindParameter()) {
        // These rows are required: from version 2 on, a file that lacks one is refused, even if
        // its own kind does not use the parameter. Rows of later versions are left to
        // readLaterParameters().
        if (row->fileVersion <= kKindsVersion) {
            design.parameters.set(*row, parameterOf(document, *row));
        }
        // The capacitance is no parameter row but a field of the design, read when the loop
        // reaches the source row. Its reading depends on that row being in the list, as does its
        // writing in designFileText().
        if (row == &network::kSourceParameter) {
            design.capacitancePf =
                limitedOrNullField(document, field::kCapacitancePf, kDesignLimits.capacitancePf);
        }
    }
}

// Every row a file may hold: every kind's, then the balanced ones.
std::vector<const network::Parameter*> fileParameters() {
    // Reading later parameters, choosing the version and writing all go through this one list, so
    // a row added to either source takes part in all three.
    std::vector<const network::Parameter*> rows(network::everyKindParameter().begin(),
                                                network::everyKindParameter().end());
    rows.insert(rows.end(), network::kBalancedParameters.begin(),
                network::kBalancedParameters.end());
    return rows;
}

// The parameters of a later version, each written only where it is not its default.
void readLaterParameters(const ExtendedJson& document, int version, Design& design) {
    for (const network::Parameter* row : fileParameters()) {
        // An absent key leaves the parameter at the default the design was constructed with. A row
        // newer than the file's own version is passed over even if its key is there: a row of
        // version 5 is not read from a version 4 file.
        if (row->fileVersion > kKindsVersion && row->fileVersion <= version &&
            document.contains(row->key)) {
            design.parameters.set(*row, parameterOf(document, *row));
        }
    }
}

// A part's value: a number above 0.
long double ohmField(const ExtendedJson& part, const std::string& field) {
    const long double ohms = numberField(part, field);
    // Written as a negation so that a NaN is refused too; ohms <= 0 would let it through.
    if (!(ohms > 0)) {
        refuse(field + " is " + shortestText(ohms) + "; it must be above 0");
    }
    return ohms;
}

// A label as a list of parts holds it: no control character but the tab.
const std::string& labelField(const ExtendedJson& part, const std::string& field) {
    const std::string& label = stringField(part, field);
    if (controlCharacterIn(label, "\t")) {
        refuse(field + " holds a control character, which a label does not");
    }
    return label;
}

std::vector<SavedPart> partsOf(const ExtendedJson& matching) {
    const ExtendedJson& list = memberOf(matching, kParts);
    if (!list.is_array()) {
        wrongType(kParts, "an array of parts", list);
    }
    // Checked before anything is reserved or read, so the length of the list in the file cannot
    // decide how much is allocated for parts.
    if (list.size() > kMaxSavedParts) {
        refuse(std::string(kParts) + " holds " + std::to_string(list.size()) +
               " parts, more than the " + std::to_string(kMaxSavedParts) + " a list may hold");
    }
    std::vector<SavedPart> parts;
    parts.reserve(list.size());
    for (const ExtendedJson& entry : list) {
        // Entries are named by their position from 0, so the second part's label is
        // "matching.parts[1].label" in a message.
        const std::string field = std::string(kParts) + "[" + std::to_string(parts.size()) + "]";
        if (!entry.is_object()) {
            wrongType(field, "an object", entry);
        }
        SavedPart part;
        part.nominalOhm = ohmField(entry, field + ".nominal_ohm");
        part.measuredOhm = ohmField(entry, field + ".measured_ohm");
        part.label = labelField(entry, field + ".label");
        parts.push_back(std::move(part));
    }
    return parts;
}

// The index of a part in the list, as `field` holds it.
std::size_t partIndexOf(const ExtendedJson& value, const std::string& field,
                        std::size_t partCount) {
    // The reader stores "-0" as a signed zero, which counts as index 0 here, as it does in
    // unsignedField(). Other signed values are negative and are refused.
    if (!value.is_number_unsigned() &&
        !(value.is_number_integer() && value.get<std::int64_t>() == 0)) {
        if (isWholeDecimal(value)) {
            wholeInDigits(field, value);
        }
        wrongType(field, "the index of a part (a whole number from 0)", value);
    }
    // A value that is not unsigned can only be that signed zero by now.
    const std::uint64_t index = value.is_number_unsigned() ? value.get<std::uint64_t>() : 0;
    // Compared in 64 bits before the narrowing to size_t. With an empty list of parts every index
    // is refused.
    if (index >= partCount) {
        refuse(field + " is " + describe(value) + ", and " + std::string(kParts) + " holds " +
               std::to_string(partCount) + (partCount == 1 ? " part" : " parts"));
    }
    return static_cast<std::size_t>(index);
}

// The assignment: one array a channel, of the same length, every part used once at most.
std::vector<std::vector<std::size_t>> assignmentOf(const ExtendedJson& list, int channels,
                                                   std::size_t partCount) {
    if (!list.is_array()) {
        wrongType(kAssignment, "null or an array of channels", list);
    }
    if (list.size() != static_cast<std::size_t>(channels)) {
        refuse(std::string(kAssignment) + " holds " + std::to_string(list.size()) + " channels; " +
               std::string(kChannels) + " is " + std::to_string(channels));
    }
    std::vector<std::vector<std::size_t>> assignment;
    // For each part, the name of the entry that took it, or empty while it is free. Keeping the
    // name rather than a flag lets the message say where the part is used. For [[0, 1], [1, 2]]
    // the entry [1][0] is refused, because part 1 already belongs to "matching.assignment[0][1]".
    std::vector<std::string> usedBy(partCount);
    for (const ExtendedJson& channel : list) {
        const std::string field =
            std::string(kAssignment) + "[" + std::to_string(assignment.size()) + "]";
        if (!channel.is_array()) {
            wrongType(field, "an array of part indices", channel);
        }
        // The first channel sets the length and the later ones must equal it. This runs before the
        // new channel is appended, so front() is a channel read in full.
        if (!assignment.empty() && channel.size() != assignment.front().size()) {
            refuse(field + " holds " + std::to_string(channel.size()) + " parts, " +
                   std::string(kAssignment) + "[0] " + std::to_string(assignment.front().size()));
        }
        // The reference stays valid through the inner loop, because the outer vector grows again
        // only with the next channel.
        std::vector<std::size_t>& indices = assignment.emplace_back();
        for (const ExtendedJson& entry : channel) {
            const std::string entryField = field + "[" + std::to_string(indices.size()) + "]";
            const std::size_t index = partIndexOf(entry, entryField, partCount);
            if (!usedBy[index].empty()) {
                refuse(entryField + " is part " + std::to_string(index) + ", which " +
                       usedBy[index] + " is already; a part goes on one resistor");
            }
            usedBy[index] = entryField;
            indices.push_back(index);
        }
    }
    return assignment;
}

SavedMatching matchingOf(const ExtendedJson& document) {
    const ExtendedJson& matching = objectField(document, kMatching);
    SavedMatching saved;
    const ExtendedJson& channels = memberOf(matching, kChannels);
    // Gives 2.0 the advice on notation; the message below would read as if 2 itself were refused.
    if (isWholeDecimal(channels)) {
        wholeInDigits(kChannels, channels);
    }
    // No separate test for huge values is needed: an unsigned number beyond the signed range wraps
    // to a negative one, which is neither 2 nor 4, and describe() still prints it as written.
    if (!channels.is_number_integer() ||
        (channels.get<std::int64_t>() != 2 && channels.get<std::int64_t>() != 4)) {
        refuse(std::string(kChannels) + " is " + describe(channels) + "; it must be 2 or 4");
    }
    saved.channels = static_cast<int>(channels.get<std::int64_t>());
    // Channels and parts are read before the assignment, which is checked against both the number
    // of channels and the number of parts.
    saved.parts = partsOf(matching);
    const ExtendedJson& assignment = memberOf(matching, kAssignment);
    // Null stands for parts that are not assigned yet and leaves the optional empty. The member
    // itself has to be present.
    if (!assignment.is_null()) {
        saved.assignment = assignmentOf(assignment, saved.channels, saved.parts.size());
    }
    return saved;
}

CoarseStage coarseOf(const ExtendedJson& coarse) {
    if (!coarse.is_object()) {
        wrongType(field::kCoarse, "an object", coarse);
    }
    CoarseStage stage;
    stage.kind = stringField(coarse, field::kCoarseKind);
    // The same reader serves the main law and the coarse one; the prefix is what tells them apart
    // in a message.
    stage.law = lawOf(objectField(coarse, field::kCoarseLaw), std::string(field::kCoarse) + ".");
    stage.totalKohm = numberField(coarse, field::kCoarseTotalKohm);
    stage.impedanceOhm = numberField(coarse, field::kCoarseImpedanceOhm);
    return stage;
}

// Builds the design field by field and judges it as a whole at the end. Fields that the file's
// version does not have keep the defaults of a new Design.
Design designOf(const ExtendedJson& document, int version) {
    Design design;
    design.totalKohm = numberField(document, field::kTotalKohm);
    design.law = lawOf(objectField(document, field::kLaw));
    design.series = stringField(document, field::kSeries);
    design.loadOhm = numberOrNullField(document, field::kLoadOhm);
    design.tolerancePercent = numberOrNullField(document, field::kTolerancePercent);
    design.trials = countField(document, field::kTrials, kDesignLimits.trials);
    design.seed = unsignedField(document, field::kSeed);
    if (version >= kKindsVersion) {
        readKindFields(document, design);
    }
    // From version 4 on this field must be there, as null if two-part values are off, which is why
    // designFileText() writes it even without a value.
    if (version >= kTwoPartVersion) {
        design.twoPartAbovePercent = numberOrNullField(document, field::kTwoPartAbovePercent);
    }
    readLaterParameters(document, version, design);
    if (version >= kCascadeVersion && document.contains(field::kCoarse)) {
        design.coarse = coarseOf(document.at(std::string(field::kCoarse)));
    }
    // Has to stay last, so that the check sees the design complete, with later parameters and the
    // coarse stage in place.
    if (auto p = checkDesign(design)) {
        refuse(p->message);
    }
    return design;
}

DesignFile designFileOf(const ExtendedJson& document) {
    const int version = formatAndVersion(document);
    DesignFile file;
    file.design = designOf(document, version);
    // Version 3 requires the matching, so matchingOf() runs even when the key is absent and
    // refuses the file. From version 4 on absence means there is none, and in versions 1 and 2 the
    // key is not looked at.
    if (version == kMatchingVersion ||
        (version >= kTwoPartVersion && document.contains(kMatching))) {
        file.matching = matchingOf(document);
    }
    return file;
}

// Writing.

std::string numberJson(long double value) {
    if (!std::isfinite(value)) {
        return "null"; // JSON has no infinities
    }
    // JSON readers take "-0" for the integer 0; the fraction keeps the sign.
    if (value == 0 && std::signbit(value)) {
        return "-0.0";
    }
    return shortestText(value);
}

std::string numberOrNullJson(const std::optional<long double>& value) {
    return value ? numberJson(*value) : "null";
}

std::string stringJson(std::string_view text) {
    // Arguments to dump(): no indentation, so the string stays on one line, and non-ASCII
    // characters kept as UTF-8 rather than escaped. The replace handler keeps dump() from throwing
    // on bytes that are not valid UTF-8.
    return ExtendedJson(withReplacementCharacters(text))
        .dump(-1, ' ', false, ExtendedJson::error_handler_t::replace);
}

// The member names are spelled out here while lawOf() takes them from the field constants; the two
// have to agree or a written file will not read back.
std::string lawJson(const Law& law) {
    if (const auto* uniform = std::get_if<EqualSteps>(&law)) {
        return "{\"kind\": " + stringJson(kUniformKind) +
               ", \"positions\": " + std::to_string(uniform->positions) +
               ", \"db_per_step\": " + numberJson(uniform->dbPerStep) + "}";
    }
    std::string taps;
    // Expects the only other alternative: a third kind of law would make std::get throw here until
    // it has a branch of its own.
    for (const long double tap : std::get<TapList>(law).tapDb) {
        if (!taps.empty()) {
            taps += ", ";
        }
        taps += numberJson(tap);
    }
    return "{\"kind\": " + stringJson(kTapsKind) + ", \"taps_db\": [" + taps + "]}";
}

// The coarse stage as a member of the top level.
std::string coarseJson(const CoarseStage& coarse) {
    return "{\"kind\": " + stringJson(coarse.kind) + ", \"law\": " + lawJson(coarse.law) +
           ", \"total_kohm\": " + numberJson(coarse.totalKohm) +
           ", \"impedance_ohm\": " + numberJson(coarse.impedanceOhm) + "}";
}

std::string partJson(const SavedPart& part) {
    return "{\"nominal_ohm\": " + numberJson(part.nominalOhm) +
           ", \"measured_ohm\": " + numberJson(part.measuredOhm) +
           ", \"label\": " + stringJson(part.label) + "}";
}

std::string indicesJson(const std::vector<std::size_t>& indices) {
    std::string text;
    for (const std::size_t index : indices) {
        text += (text.empty() ? "" : ", ") + std::to_string(index);
    }
    return "[" + text + "]";
}

// The matching as a member of the top level, indented under it: a part a line.
std::string matchingJson(const SavedMatching& matching) {
    std::string parts;
    for (const SavedPart& part : matching.parts) {
        // Six spaces put a part one level below "parts", which stands at four inside the top
        // level's two. An empty list stays "[]" on the same line.
        parts += (parts.empty() ? "\n" : ",\n") + std::string(6, ' ') + partJson(part);
    }
    parts = parts.empty() ? "[]" : "[" + parts + "\n    ]";
    // Null and an empty array are different things: null reads back as no assignment, while
    // matchingOf() would refuse an empty array because its length is not the number of channels.
    std::string assignment = "null";
    if (matching.assignment) {
        assignment.clear();
        for (const std::vector<std::size_t>& channel : *matching.assignment) {
            assignment += (assignment.empty() ? "" : ", ") + indicesJson(channel);
        }
        assignment = "[" + assignment + "]";
    }
    return "{\n    \"channels\": " + std::to_string(matching.channels) +
           ",\n    \"parts\": " + parts + ",\n    \"assignment\": " + assignment + "\n  }";
}

// What keeps a design file from being read, as a message says it.
std::string readProblem(const FileTextError& error) {
    using Reason = FileTextError::Reason;
    // There is no default, so a compiler that checks enum switches can point out a new reason. The
    // other special files leave the switch for the general sentence at the end.
    switch (error.reason) {
    case Reason::CannotOpen:
        return systemErrorText(error);
    case Reason::Folder:
        return "a folder, not a design file";
    case Reason::Fifo:
        return "a named pipe (FIFO), not a design file";
    case Reason::Socket:
        return "a socket, not a design file";
    case Reason::Device:
        return "a device, not a design file";
    case Reason::OtherSpecial:
        break;
    case Reason::TooLarge:
        return tooLarge(error.size);
    case Reason::CannotRead:
        return "cannot be read: " + systemErrorText(error);
    }
    return "not a regular file, so not a design file";
}

// The four characters JSON counts as white space. std::isspace would add the vertical tab and the
// form feed, and depends on the locale.
bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text in a wide encoding, told by its byte order mark or by the zero bytes that its first
// characters, plain ASCII in any design file, have in it: "UTF-16", "UTF-32" or nothing.
std::string_view wideEncoding(std::string_view text) {
    const auto starts = [&](std::string_view prefix) { return text.starts_with(prefix); };
    using namespace std::string_view_literals;
    // The sv suffix is needed: as plain C strings these would end at their first zero byte, and
    // the second would be an empty prefix that every text starts with. UTF-32 comes before UTF-16,
    // because its little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE.
    if (starts("\xff\xfe\0\0"sv) || starts("\0\0\xfe\xff"sv)) {
        return "UTF-32";
    }
    if (starts("\xff\xfe") || starts("\xfe\xff")) {
        return "UTF-16";
    }
    // Without a mark, "{" is 7B 00 00 00 in little-endian UTF-32 and 00 00 00 7B in big-endian.
    if (text.size() >= 4 && text[0] != 0 && text.substr(1, 3) == "\0\0\0"sv) {
        return "UTF-32";
    }
    if (text.size() >= 4 && text.substr(0, 3) == "\0\0\0"sv && text[3] != 0) {
        return "UTF-32";
    }
    // Exactly one zero among the first two bytes: "{" is 7B 00 or 00 7B in UTF-16. Little-endian
    // UTF-32 would match as well, so it has to be ruled out first.
    if (text.size() >= 2 && (text[0] == 0) != (text[1] == 0)) {
        return "UTF-16";
    }
    return {};
}

// Where a byte of the text is, as the reader's other messages name places.
std::string placeOf(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const std::size_t lineStart =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// A design file is UTF-8 text: a wide encoding is named, and a zero byte is refused wherever it
// stands, also after the document, where the JSON reader would take it for the end.
std::optional<std::string> encodingProblem(std::string_view text) {
    // Goes first, because a wide text is full of zero bytes and would otherwise be reported as
    // holding a NUL.
    if (const std::string_view wide = wideEncoding(text); !wide.empty()) {
        return "the file is " + std::string(wide) + "; save it as UTF-8";
    }
    if (const std::size_t zero = text.find('\0'); zero != std::string_view::npos) {
        return "not valid JSON at " + placeOf(text, zero) +
               ": a NUL byte, which a text file does not hold";
    }
    return std::nullopt;
}

// A design of version 1: a series chain with every field version 2 adds as version 1 reads it,
// the sign of a zero included.
bool holdsVersion1Only(const Design& design) {
    const Design defaults;
    return design.kind == defaults.kind && !design.capacitancePf &&
           std::ranges::all_of(fileParameters(), [&](const network::Parameter* row) {
               return network::sameValue(design.parameters.value(*row),
                                         network::defaultValue(*row));
           });
}

// The parameters of a later version that a design holds other than at their defaults.
std::vector<const network::Parameter*> laterParameters(const Design& design) {
    std::vector<const network::Parameter*> rows;
    for (const network::Parameter* row : fileParameters()) {
        if (row->fileVersion > kKindsVersion &&
            !network::sameValue(design.parameters.value(*row), network::defaultValue(*row))) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::string parameterJson(const network::ParameterValue& value) {
    if (const auto* number = std::get_if<long double>(&value)) {
        return numberJson(*number);
    }
    if (const auto* count = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*count);
    }
    if (const auto* flag = std::get_if<bool>(&value)) {
        return *flag ? "true" : "false";
    }
    if (const auto* choice = std::get_if<std::string>(&value)) {
        return stringJson(*choice);
    }
    return "null";
}

// Drops the matching only after the whole file has been read, so a file with a faulty matching is
// refused even when just its design is wanted. The result is taken by value so that the design or
// the error can be moved out.
DesignOrError designOnly(DesignFileOrError read) {
    if (auto* file = std::get_if<DesignFile>(&read)) {
        return std::move(file->design);
    }
    return std::get<DesignFileError>(std::move(read));
}

} // namespace

std::string designFileText(const DesignFile& file) {
    using Member = std::pair<std::string_view, std::string>;
    const Design& design = file.design;
    const bool twoPart = design.twoPartAbovePercent.has_value();
    const std::vector<const network::Parameter*> later = laterParameters(design);
    // Zero means that the design holds nothing that came after version 2, apart from the two-part
    // values and the matching, which are tested on their own.
    int laterVersion = 0;
    for (const network::Parameter* row : later) {
        laterVersion = std::max(laterVersion, row->fileVersion);
    }
    if (design.coarse) {
        laterVersion = std::max(laterVersion, kCascadeVersion);
    }
    const bool first = !file.matching && !twoPart && laterVersion == 0 && holdsVersion1Only(design);
    // The version follows from what the file holds. A matching alone gives 3, two-part values with
    // or without a matching give at least 4, and a coarse stage at least 6. Without any of these
    // or a later parameter it is 1 if everything version 2 added is at its default, and 2
    // otherwise.
    const int version = twoPart || laterVersion >= kTwoPartVersion
                            ? std::max(kTwoPartVersion, laterVersion)
                        : file.matching ? kMatchingVersion
                        : first         ? kFirstDesignFormatVersion
                                        : kKindsVersion;
    std::vector<Member> members{
        {kFormatKey, stringJson(kDesignFormatName)},
        {kVersionKey, std::to_string(version)},
    };
    if (!first) {
        members.emplace_back(field::kKind, stringJson(design.kind));
    }
    members.insert(members.end(),
                   {{field::kTotalKohm, numberJson(design.totalKohm)},
                    {field::kLaw, lawJson(design.law)},
                    {field::kSeries, stringJson(design.series)},
                    {field::kLoadOhm, numberOrNullJson(design.loadOhm)},
                    {field::kTolerancePercent, numberOrNullJson(design.tolerancePercent)},
                    {field::kTrials, std::to_string(design.trials)},
                    {field::kSeed, std::to_string(design.seed)}});
    for (const network::Parameter* row : network::everyKindParameter()) {
        // Version 1 has none of these members. In other versions each row of version 2 is written
        // even at its default, because readKindFields() refuses a file that lacks one.
        if (first || row->fileVersion > kKindsVersion) {
            continue;
        }
        members.emplace_back(row->key, parameterJson(design.parameters.value(*row)));
        // Written at the place where readKindFields() reads it. The reader finds members by name,
        // so the order matters only to someone reading the file.
        if (row == &network::kSourceParameter) {
            members.emplace_back(field::kCapacitancePf, numberOrNullJson(design.capacitancePf));
        }
    }
    if (version >= kTwoPartVersion) {
        members.emplace_back(field::kTwoPartAbovePercent,
                             numberOrNullJson(design.twoPartAbovePercent));
    }
    for (const network::Parameter* row : later) {
        members.emplace_back(row->key, parameterJson(design.parameters.value(*row)));
    }
    if (design.coarse) {
        members.emplace_back(field::kCoarse, coarseJson(*design.coarse));
    }
    if (file.matching) {
        members.emplace_back(kMatching, matchingJson(*file.matching));
    }
    std::string text = "{\n";
    for (const auto& [name, value] : members) {
        // The text starts as two characters, the brace and the newline, so a longer text means a
        // member is already there and needs a comma after it.
        text += text.size() > 2 ? ",\n" : "";
        // Names go out unescaped, so a key must not hold a character that JSON would have to
        // escape.
        text += "  \"" + std::string(name) + "\": " + value;
    }
    return text + "\n}\n";
}

// Without a matching the result is not a version 3 file, as only a matching leads to that version.
std::string designToText(const Design& design) {
    return designFileText({design, std::nullopt});
}

DesignFileOrError designFileFromText(std::string_view text) {
    if (text.size() > kMaxDesignFileBytes) {
        return DesignFileError{tooLarge(text.size())};
    }
    // True for a text of no bytes as well, so a blank file and an empty one get the same plain
    // message instead of a parse error.
    if (std::ranges::all_of(text, isJsonSpace)) {
        return DesignFileError{"the file is empty"};
    }
    if (std::optional<std::string> problem = encodingProblem(text)) {
        return DesignFileError{std::move(*problem)};
    }
    // Parse errors come back as a value, while the design readers report theirs by throwing. The
    // tree lives only in this function, so the result must hold no reference into it.
    auto tree = parseJsonTree(text, kMaxNesting);
    if (const auto* error = std::get_if<JsonTreeError>(&tree)) {
        return DesignFileError{error->message};
    }
    // Only a Refusal is caught. A wrong-type exception from the JSON library would pass through,
    // which is why the field readers test a value's type before they take it.
    try {
        return designFileOf(std::get<ExtendedJson>(tree));
    } catch (const Refusal& refusal) {
        return DesignFileError{refusal.message};
    }
}

DesignOrError designFromText(std::string_view text) {
    return designOnly(designFileFromText(text));
}

DesignOrError readDesignFile(const std::filesystem::path& path) {
    return designOnly(readWholeDesignFile(path));
}

DesignFileOrError readWholeDesignFile(const std::filesystem::path& path) {
    // Puts the path in front of a problem with the file and of a refusal of its contents alike;
    // the messages themselves do not name the file.
    const auto failure = [&](const std::string& message) {
        return DesignFileError{escapedText(path.string()) + ": " + message};
    };
    // The limit is given to the reading too, so an oversized file is reported from there.
    // designFileFromText() checks it again for callers that bring their own text.
    std::variant<std::string, FileTextError> text = readFileText(path, kMaxDesignFileBytes);
    if (const auto* error = std::get_if<FileTextError>(&text)) {
        return failure(readProblem(*error));
    }
    DesignFileOrError result = designFileFromText(std::get<std::string>(text));
    if (auto* refused = std::get_if<DesignFileError>(&result)) {
        return failure(refused->message);
    }
    return result;
}

} // namespace stepatt::design
