// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_file.h"

#include "calc/design/design_check.h"
#include "calc/design/extended_text.h"
#include "calc/design/json_tree.h"
#include "calc/design/quoted_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

namespace stepatt::design {
namespace {

// A valid design nests three levels deep; the bound keeps a hostile file from building a
// deep tree before it is refused.
constexpr int kMaxNesting = 64;

constexpr std::string_view kFormatKey = "format";
constexpr std::string_view kVersionKey = "version";
constexpr std::string_view kUniformKind = "uniform";
constexpr std::string_view kTapsKind = "taps";

// Ends the reading of a file; designFromText() turns it into its error.
struct Refusal {
    std::string message;
};

[[noreturn]] void refuse(std::string message) {
    throw Refusal{std::move(message)};
}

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
    const std::string limit = std::to_string(kMaxDesignFileBytes) + " bytes a design file may have";
    if (!size) {
        return "the file holds more than the " + limit;
    }
    return "the file is " + std::to_string(*size) + " bytes, more than the " + limit;
}

// The member that `field` ("law.positions") names in `object`.
const ExtendedJson& memberOf(const ExtendedJson& object, std::string_view field) {
    const std::size_t dot = field.rfind('.');
    const std::string name(dot == std::string_view::npos ? field : field.substr(dot + 1));
    const auto found = object.find(name);
    if (found == object.end()) {
        refuse("missing field " + std::string(field));
    }
    return *found;
}

[[noreturn]] void wrongType(std::string_view field, std::string_view wanted,
                            const ExtendedJson& value) {
    refuse(std::string(field) + " must be " + std::string(wanted) + ", not " + describe(value));
}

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

std::optional<long double> numberOrNullField(const ExtendedJson& object, std::string_view field) {
    const ExtendedJson& value = memberOf(object, field);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_number()) {
        wrongType(field, "a number or null", value);
    }
    return numberOf(value, field);
}

// A whole number within `range`, written without a fraction or an exponent.
std::int64_t countField(const ExtendedJson& object, std::string_view field,
                        const CountRange& range) {
    const ExtendedJson& value = memberOf(object, field);
    if (!value.is_number_integer()) {
        wrongType(field, "a whole number", value);
    }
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

std::uint64_t unsignedField(const ExtendedJson& object, std::string_view field) {
    const ExtendedJson& value = memberOf(object, field);
    // "-0" reads as a signed integer.
    if (value.is_number_integer() && value.get<std::int64_t>() == 0) {
        return 0;
    }
    if (!value.is_number_unsigned()) {
        wrongType(field,
                  "a whole number from 0 to " +
                      std::to_string(std::numeric_limits<std::uint64_t>::max()),
                  value);
    }
    return value.get<std::uint64_t>();
}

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

// Format first, then version: a file of another program or of a later version is named as
// such before any of its fields is judged.
void checkFormatAndVersion(const ExtendedJson& document) {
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

    const std::string reads = std::to_string(kDesignFormatVersion);
    const ExtendedJson& version = memberOf(document, kVersionKey);
    if (!version.is_number_integer()) {
        wrongType(kVersionKey, "a whole number", version);
    }
    if (version.is_number_unsigned() && version.get<std::uint64_t>() > kDesignFormatVersion) {
        refuse("written by a newer stepatt: version " + describe(version) + ", this one reads " +
               reads);
    }
    if (version.get<std::int64_t>() < kDesignFormatVersion) {
        refuse("version " + describe(version) + " is not a version of the design file; this " +
               "stepatt reads " + reads);
    }
}

Law lawOf(const ExtendedJson& law) {
    const std::string& kind = stringField(law, field::kLawKind);
    if (kind == kUniformKind) {
        EqualSteps uniform;
        uniform.positions =
            static_cast<int>(countField(law, field::kPositions, kDesignLimits.positions));
        uniform.dbPerStep = numberField(law, field::kDbPerStep);
        return uniform;
    }
    if (kind == kTapsKind) {
        const ExtendedJson& list = memberOf(law, field::kTapsDb);
        if (!list.is_array()) {
            wrongType(field::kTapsDb, "an array of numbers", list);
        }
        TapList taps;
        taps.tapDb.reserve(list.size());
        for (const ExtendedJson& entry : list) {
            const std::string entryField =
                std::string(field::kTapsDb) + "[" + std::to_string(taps.tapDb.size()) + "]";
            taps.tapDb.push_back(numberOf(entry, entryField));
        }
        return taps;
    }
    refuse(std::string(field::kLawKind) + " is " + quotedText(kind) + "; it must be " +
           quotedText(kUniformKind) + " or " + quotedText(kTapsKind));
}

Design designOf(const ExtendedJson& document) {
    checkFormatAndVersion(document);
    Design design;
    design.totalKohm = numberField(document, field::kTotalKohm);
    design.law = lawOf(objectField(document, field::kLaw));
    design.series = stringField(document, field::kSeries);
    design.loadOhm = numberOrNullField(document, field::kLoadOhm);
    design.tolerancePercent = numberOrNullField(document, field::kTolerancePercent);
    design.trials = countField(document, field::kTrials, kDesignLimits.trials);
    design.seed = unsignedField(document, field::kSeed);
    if (auto p = checkDesign(design)) {
        refuse(p->message);
    }
    return design;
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
    return ExtendedJson(std::string(text))
        .dump(-1, ' ', false, ExtendedJson::error_handler_t::replace);
}

std::string lawJson(const Law& law) {
    if (const auto* uniform = std::get_if<EqualSteps>(&law)) {
        return "{\"kind\": " + stringJson(kUniformKind) +
               ", \"positions\": " + std::to_string(uniform->positions) +
               ", \"db_per_step\": " + numberJson(uniform->dbPerStep) + "}";
    }
    std::string taps;
    for (const long double tap : std::get<TapList>(law).tapDb) {
        if (!taps.empty()) {
            taps += ", ";
        }
        taps += numberJson(tap);
    }
    return "{\"kind\": " + stringJson(kTapsKind) + ", \"taps_db\": [" + taps + "]}";
}

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::string designToText(const Design& design) {
    const std::pair<std::string_view, std::string> members[] = {
        {kFormatKey, stringJson(kDesignFormatName)},
        {kVersionKey, std::to_string(kDesignFormatVersion)},
        {field::kTotalKohm, numberJson(design.totalKohm)},
        {field::kLaw, lawJson(design.law)},
        {field::kSeries, stringJson(design.series)},
        {field::kLoadOhm, numberOrNullJson(design.loadOhm)},
        {field::kTolerancePercent, numberOrNullJson(design.tolerancePercent)},
        {field::kTrials, std::to_string(design.trials)},
        {field::kSeed, std::to_string(design.seed)},
    };
    std::string text = "{\n";
    for (const auto& [name, value] : members) {
        text += text.size() > 2 ? ",\n" : "";
        text += "  \"" + std::string(name) + "\": " + value;
    }
    return text + "\n}\n";
}

DesignOrError designFromText(std::string_view text) {
    if (text.size() > kMaxDesignFileBytes) {
        return DesignFileError{tooLarge(text.size())};
    }
    if (std::ranges::all_of(text, isJsonSpace)) {
        return DesignFileError{"the file is empty"};
    }
    auto tree = parseJsonTree(text, kMaxNesting);
    if (const auto* error = std::get_if<JsonTreeError>(&tree)) {
        return DesignFileError{error->message};
    }
    try {
        return designOf(std::get<ExtendedJson>(tree));
    } catch (const Refusal& refusal) {
        return DesignFileError{refusal.message};
    }
}

DesignOrError readDesignFile(const std::filesystem::path& path) {
    const auto failure = [&](const std::string& message) {
        return DesignFileError{path.string() + ": " + message};
    };
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        return failure(error.message());
    }
    if (std::filesystem::is_directory(status)) {
        return failure("a folder, not a design file");
    }
    if (std::filesystem::is_regular_file(status)) {
        const auto size = std::filesystem::file_size(path, error);
        if (!error && size > kMaxDesignFileBytes) {
            return failure(tooLarge(size));
        }
    }

    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return failure(errno ? std::generic_category().message(errno) : "cannot be opened");
    }
    // One byte past the limit tells a file that grew, or a device or pipe, as too large.
    std::string text(kMaxDesignFileBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad()) {
        return failure("cannot be read");
    }
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxDesignFileBytes) {
        return failure(tooLarge(std::nullopt));
    }

    DesignOrError result = designFromText(text);
    if (auto* refused = std::get_if<DesignFileError>(&result)) {
        return failure(refused->message);
    }
    return result;
}

} // namespace stepatt::design
