// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_check.h"
#include "calc/design/design_file.h"
#include "calc/design/design_limits.h"
#include "calc/design/extended_text.h"
#include "calc/design/quoted_text.h"
#include "calc/network/relay.h"
#include "calc/series_table.h"
#include "tests/support/same_bits.h"
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace stepatt::design {
namespace {

using test::sameBits;

// Equal field for field, every extended value to the last bit.
bool sameBits(const Design& a, const Design& b) {
    // operator== comes first because the lines below lean on it: equal designs hold the same
    // alternative of `law` and tap lists of the same length. It can't stand alone, since 0 and
    // -0.0 compare equal; the bit comparisons after it tell them apart.
    if (!(a == b) || !sameBits(a.totalKohm, b.totalKohm) || !sameBits(a.loadOhm, b.loadOhm) ||
        !sameBits(a.tolerancePercent, b.tolerancePercent) ||
        !sameBits(a.capacitancePf, b.capacitancePf)) {
        return false;
    }
    // Goes over the parameters of every kind, whatever kind the two designs are, so a value that a
    // series chain keeps for a relay has to survive a round trip as well.
    for (const network::Parameter* row : network::everyKindParameter()) {
        if (!network::sameValue(a.parameters.value(*row), b.parameters.value(*row))) {
            return false;
        }
    }
    // std::get on `b` can't throw here: `a == b` held above, so both laws are the same
    // alternative.
    if (const auto* uniform = std::get_if<EqualSteps>(&a.law)) {
        return sameBits(uniform->dbPerStep, std::get<EqualSteps>(b.law).dbPerStep);
    }
    const auto& tapsA = std::get<TapList>(a.law).tapDb;
    const auto& tapsB = std::get<TapList>(b.law).tapDb;
    // Indexing `tapsB` by the size of `tapsA` is within bounds because equal tap lists have equal
    // lengths. The first entry matters too: a list that starts at -0.0 must not come back starting
    // at 0.
    for (std::size_t i = 0; i < tapsA.size(); ++i) {
        if (!sameBits(tapsA[i], tapsB[i])) {
            return false;
        }
    }
    return true;
}

// Replaces the first occurrence alone. `from` must occur in the text: find() otherwise gives npos
// and replace() throws std::out_of_range, so a row whose pattern no longer matches the template
// fails instead of quietly testing an unchanged file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The fields of a valid file around a given law and tail, for rows that change one part.
std::string
file(const std::string& law = R"({"kind": "uniform", "positions": 24, "db_per_step": 2})",
     const std::string& total = "100", const std::string& tail = "") {
    // With its defaults this is the text of a default Design in version 1, 214 bytes on one line;
    // the columns in the table of broken files are counted in it. `law` and `total` are pasted as
    // raw JSON, so a row can pass "null" or "\"100\"". `tail` follows the seed inside the object
    // and has to bring its own leading comma, as kLadderFields does.
    return R"({"format": "stepatt-design", "version": 1, "total_kohm": )" + total + R"(, "law": )" +
           law +
           R"(, "series": "E24", "load_ohm": null, "tolerance_percent": null, "trials": 10000, "seed": 1)" +
           tail + "}";
}

// A valid file of version 2: a ladder of 10 kΩ into 47 kΩ, with the kind's fields given.
constexpr const char* kLadderFields =
    R"(, "kind": "ladder", "impedance_ohm": 10000, "source_ohm": 0, "capacitance_pf": null, )"
    R"("mute": false, "rounding": "nearest", "sections": 6, "step_db": 1, "contact_ohm": 0)";

// The kind's fields go in as the tail of file(), then the version and the load are changed. The
// load can't stay null for the ladder: it has to be above the impedance, and 47000 Ω is above
// 10000 Ω.
std::string file2(const std::string& kindFields = kLadderFields) {
    const std::string law = R"({"kind": "uniform", "positions": 24, "db_per_step": 2})";
    return replaced(replaced(file(law, "100", kindFields), "\"version\": 1", "\"version\": 2"),
                    "\"load_ohm\": null", "\"load_ohm\": 47000");
}

// A version 2 file with one of the ladder's fields changed.
std::string ladderWith(const std::string& from, const std::string& to) {
    // `from` has to be part of kLadderFields, character for character, or replaced() throws. An
    // empty `to` takes a field out, and then `from` has to include one of the commas beside it to
    // leave valid JSON.
    return file2(replaced(kLadderFields, from, to));
}

// The text in UTF-16 or UTF-32 (`width` 2 or 4 bytes a character), ASCII as it is.
std::string wide(const std::string& text, std::size_t width, bool bigEndian) {
    // Puts the ASCII byte at the low end of a unit of zero bytes: '{' becomes 7B 00 in
    // little-endian UTF-16, 00 7B in big-endian, and 7B 00 00 00 in little-endian UTF-32. No byte
    // order mark is added; rows that want one put it in front.
    std::string out;
    for (const char c : text) {
        std::string unit(width, '\0');
        unit[bigEndian ? width - 1 : 0] = c;
        out += unit;
    }
    return out;
}

// A design gives the empty string, so comparing with "" both asserts that a read succeeded and
// prints the reader's message when it did not.
std::string errorOf(const DesignOrError& result) {
    const auto* error = std::get_if<DesignFileError>(&result);
    return error ? error->message : "";
}

// Throws std::bad_variant_access when the result is an error, so the tests assert on errorOf()
// first. The reference points into `result`, which has to be a named variable that outlives it,
// not a temporary.
const Design& designOf(const DesignOrError& result) {
    return std::get<Design>(result);
}

// One row of the table below: a text and the refusal it must bring. PrintTo is found by GoogleTest
// through the argument's type and shows the short name in place of the contents, which matters for
// a row that holds more than 64 MiB of text.
struct BrokenFile {
    const char* what;
    std::string text;
    std::string message; // the whole message, or its start when it ends in "..."
    friend void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.what; }
};

// Carries no state; the fixture exists so that the rows of BrokenFile can be its parameter.
class BrokenDesignFile : public ::testing::TestWithParam<BrokenFile> {};

// Runs one row through designFromText(). A text that is accepted by mistake gives an empty
// message, which matches neither branch, so acceptance fails the test as surely as a wrong wording
// does.
TEST_P(BrokenDesignFile, IsRefusedWithWhatIsWrongAndWhere) {
    const std::string message = errorOf(designFromText(GetParam().text));
    std::string expected = GetParam().message;
    // Three closing dots mark a row that gives just the start of its message; they are cut off
    // before the comparison. A message that really ends in three dots can't be given whole in this
    // table.
    if (expected.ends_with("...")) {
        expected.resize(expected.size() - 3);
        EXPECT_TRUE(message.starts_with(expected)) << message;
    } else {
        EXPECT_EQ(message, expected);
    }
}

// Columns count bytes from 1: the cut at 60 bytes reports column 61, and the bad byte in "E24"
// stands at 138. Some numbers are chosen to catch a narrowing: 4294967320 is 2^32 + 24, which
// would pass as 24 positions if cut to 32 bits, and 18446744073709551616 is 2^64, one past the
// highest seed. 99999999999999999999 is shown as 100000000000000000000, the nearest extended
// value. Depths come from the last step: ten sections of 20 dB reach 1023 × 20 = 20460 dB. Rows
// with a NUL give the string's length, as a plain literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenDesignFile,
    ::testing::Values(
        BrokenFile{"empty", "", "the file is empty"},
        BrokenFile{"blank", " \r\n\t\n", "the file is empty"},
        BrokenFile{"too large", std::string(kMaxDesignFileBytes + 1, ' '),
                   "the file is 67108865 bytes, more than the 67108864 bytes a design file may "
                   "have"},
        BrokenFile{"truncated", file().substr(0, 60),
                   "not valid JSON at line 1, column 61: syntax error while parsing object - "
                   "unexpected end of input; expected '}'"},
        BrokenFile{"truncated after a line", "{\n  \"format\": \"stepatt-design\",\n",
                   "not valid JSON at line 3, column 1: syntax error while parsing object key - "
                   "unexpected end of input; expected string literal"},
        BrokenFile{"not JSON", "total=100\nsteps=23\n",
                   "not valid JSON at line 1, column 2: syntax error while parsing value - "
                   "invalid literal; last read: \"to\""},
        BrokenFile{"trailing text", file() + "\nx",
                   "not valid JSON at line 2, column 1: syntax error while parsing value - "
                   "invalid literal; last read: \"1}<U+000A>x\"; expected end of input"},
        BrokenFile{"a comment", "// design\n" + file(),
                   "not valid JSON at line 1, column 1: syntax error while parsing value - "
                   "invalid literal; last read: \"/\""},
        BrokenFile{"broken UTF-8", replaced(file(), "E24", "E\xff"),
                   "not valid JSON at line 1, column 138: syntax error while parsing value - "
                   "invalid string: ill-formed UTF-8 byte; last read: \"\\\"E\\xff\""},
        BrokenFile{"an array", "[1, 2]",
                   "not a stepatt design: the document is an array, not an object"},
        BrokenFile{"a number", "100",
                   "not a stepatt design: the document is a number, not an object"},
        BrokenFile{"no format", replaced(file(), R"("format": "stepatt-design", )", ""),
                   "not a stepatt design: it has no \"format\" field"},
        BrokenFile{"another format", replaced(file(), "stepatt-design", "kicad-sch"),
                   "not a stepatt design: format is \"kicad-sch\", not \"stepatt-design\""},
        BrokenFile{"format not a string", replaced(file(), "\"stepatt-design\"", "1"),
                   "not a stepatt design: format is 1, not \"stepatt-design\""},
        BrokenFile{"a future version", replaced(file(), "\"version\": 1", "\"version\": 9"),
                   "written by a newer stepatt: version 9, this one reads 1, 2, 3, 4, 5 and 6"},
        BrokenFile{"a far future version",
                   replaced(file(), "\"version\": 1", "\"version\": 18446744073709551615"),
                   "written by a newer stepatt: version 18446744073709551615, this one reads 1, "
                   "2, 3, 4, 5 and 6"},
        BrokenFile{"version 0", replaced(file(), "\"version\": 1", "\"version\": 0"),
                   "version 0 is not a version of the design file; this stepatt reads 1, 2, 3, 4, "
                   "5 and 6"},
        BrokenFile{"version as text", replaced(file(), "\"version\": 1", "\"version\": \"1\""),
                   "version must be a whole number, not \"1\""},
        BrokenFile{"version decimal", replaced(file(), "\"version\": 1", "\"version\": 1.5"),
                   "version must be a whole number, not 1.5"},
        BrokenFile{"no version", replaced(file(), "\"version\": 1, ", ""), "missing field version"},
        BrokenFile{"no total", replaced(file(), "\"total_kohm\": 100, ", ""),
                   "missing field total_kohm"},
        BrokenFile{"no law",
                   replaced(file(),
                            R"("law": {"kind": "uniform", "positions": 24, "db_per_step": 2}, )",
                            ""),
                   "missing field law"},
        BrokenFile{"no law kind", file(R"({"positions": 24, "db_per_step": 2})"),
                   "missing field law.kind"},
        BrokenFile{"no positions", file(R"({"kind": "uniform", "db_per_step": 2})"),
                   "missing field law.positions"},
        BrokenFile{"no step", file(R"({"kind": "uniform", "positions": 24})"),
                   "missing field law.db_per_step"},
        BrokenFile{"no taps", file(R"({"kind": "taps"})"), "missing field law.taps_db"},
        BrokenFile{"no load", replaced(file(), "\"load_ohm\": null, ", ""),
                   "missing field load_ohm"},
        BrokenFile{"no tolerance", replaced(file(), "\"tolerance_percent\": null, ", ""),
                   "missing field tolerance_percent"},
        BrokenFile{"a misspelt field",
                   replaced(file(), "\"tolerance_percent\"", "\"tolerence_percent\""),
                   "missing field tolerance_percent"},
        BrokenFile{"no trials", replaced(file(), "\"trials\": 10000, ", ""),
                   "missing field trials"},
        BrokenFile{"no seed", replaced(file(), ", \"seed\": 1", ""), "missing field seed"},
        BrokenFile{"total as text",
                   file(R"({"kind": "uniform", "positions": 24, "db_per_step": 2})", "\"100\""),
                   "total_kohm must be a number, not \"100\""},
        BrokenFile{"total null",
                   file(R"({"kind": "uniform", "positions": 24, "db_per_step": 2})", "null"),
                   "total_kohm must be a number, not null"},
        BrokenFile{"law a list", file("[24, 2]"), "law must be an object, not an array"},
        BrokenFile{"law kind unknown", file(R"({"kind": "log", "positions": 24})"),
                   "law.kind is \"log\"; it must be \"uniform\" or \"taps\""},
        BrokenFile{"positions decimal",
                   file(R"({"kind": "uniform", "positions": 24.5, "db_per_step": 2})"),
                   "law.positions must be a whole number, not 24.5"},
        BrokenFile{"positions with an exponent",
                   file(R"({"kind": "uniform", "positions": 2.4e1, "db_per_step": 2})"),
                   "law.positions is 24 written with a point or an exponent; a whole number is "
                   "written in digits alone"},
        BrokenFile{"positions beyond int",
                   file(R"({"kind": "uniform", "positions": 4294967320, "db_per_step": 2})"),
                   "law.positions is 4294967320; it must be from 2 to 1000"},
        BrokenFile{"step as boolean",
                   file(R"({"kind": "uniform", "positions": 24, "db_per_step": true})"),
                   "law.db_per_step must be a number, not a boolean"},
        BrokenFile{"step between increments",
                   file(R"({"kind": "uniform", "positions": 24, "db_per_step": 2.33})"),
                   "law.db_per_step is 2.33; it must be a multiple of 0.05"},
        BrokenFile{"taps not a list", file(R"({"kind": "taps", "taps_db": "0,1,2"})"),
                   "law.taps_db must be an array of numbers, not \"0,1,2\""},
        BrokenFile{"taps empty", file(R"({"kind": "taps", "taps_db": []})"),
                   "law.taps_db is empty; it must have from 2 to 1000 entries, 0 first"},
        BrokenFile{"taps not from 0", file(R"({"kind": "taps", "taps_db": [1, 2, 3]})"),
                   "law.taps_db[0] is 1; the list must start at 0"},
        BrokenFile{"taps not increasing",
                   file(R"({"kind": "taps", "taps_db": [0, 1, 2, 4, 3.5, 6]})"),
                   "law.taps_db[4] is 3.5, not above law.taps_db[3] (4); the taps must increase"},
        BrokenFile{"tap not a number", file(R"({"kind": "taps", "taps_db": [0, 1, "2"]})"),
                   "law.taps_db[2] must be a number, not \"2\""},
        BrokenFile{"tap too large", file(R"({"kind": "taps", "taps_db": [0, 1, 1e5000]})"),
                   "law.taps_db[2]: the number \"1e5000\" is too large for extended precision"},
        BrokenFile{"total out of range",
                   file(R"({"kind": "uniform", "positions": 24, "db_per_step": 2})", "0"),
                   "total_kohm is 0; it must be from 0.001 to 10000"},
        BrokenFile{"total negative",
                   file(R"({"kind": "uniform", "positions": 24, "db_per_step": 2})", "-100.5"),
                   "total_kohm is -100.5; it must be from 0.001 to 10000"},
        BrokenFile{"series unknown", replaced(file(), "\"E24\"", "\"E25\""),
                   "series is \"E25\"; it must be one of E3, E6, E12, E24, E48, E96, E192"},
        BrokenFile{"series a number", replaced(file(), "\"E24\"", "24"),
                   "series must be a string, not 24"},
        BrokenFile{"load as text", replaced(file(), "\"load_ohm\": null", "\"load_ohm\": \"47k\""),
                   "load_ohm must be a number or null, not \"47k\""},
        BrokenFile{"load out of range", replaced(file(), "\"load_ohm\": null", "\"load_ohm\": 0"),
                   "load_ohm is 0; it must be from 1 to 1000000000"},
        BrokenFile{"tolerance out of range",
                   replaced(file(), "\"tolerance_percent\": null", "\"tolerance_percent\": 50"),
                   "tolerance_percent is 50; it must be above 0 and below 50"},
        BrokenFile{"trials out of range", replaced(file(), "\"trials\": 10000", "\"trials\": 10"),
                   "trials is 10; it must be from 100 to 10000000"},
        BrokenFile{"trials decimal", replaced(file(), "\"trials\": 10000", "\"trials\": 1e4"),
                   "trials is 10000 written with a point or an exponent; a whole number is "
                   "written in digits alone"},
        BrokenFile{"trials beyond 64 bits",
                   replaced(file(), "\"trials\": 10000", "\"trials\": 99999999999999999999"),
                   "trials is 100000000000000000000; it must be from 100 to 10000000"},
        BrokenFile{"trials negative as a decimal",
                   replaced(file(), "\"trials\": 10000", "\"trials\": -1e3"),
                   "trials is -1000; it must be from 100 to 10000000"},
        BrokenFile{"seed with an exponent", replaced(file(), "\"seed\": 1", "\"seed\": 1e2"),
                   "seed is 100 written with a point or an exponent; a whole number is written "
                   "in digits alone"},
        BrokenFile{"seed with a point", replaced(file(), "\"seed\": 1", "\"seed\": 7.0"),
                   "seed is 7 written with a point or an exponent; a whole number is written in "
                   "digits alone"},
        BrokenFile{"seed minus one", replaced(file(), "\"seed\": 1", "\"seed\": -1"),
                   "seed must be a whole number from 0 to 18446744073709551615, not -1"},
        BrokenFile{"seed beyond 64 bits",
                   replaced(file(), "\"seed\": 1", "\"seed\": 18446744073709551616"),
                   "seed must be a whole number from 0 to 18446744073709551615, not "
                   "18446744073709551616"},
        BrokenFile{"a field twice",
                   replaced(file(), "\"trials\": 10000", "\"trials\": 100, \"trials\": 200"),
                   "the field \"trials\" appears twice in the document"},
        BrokenFile{
            "a law field twice",
            file(R"({"kind": "uniform", "positions": 24, "positions": 25, "db_per_step": 2})"),
            "the field \"positions\" appears twice in law"},
        BrokenFile{"nested too deep",
                   replaced(file(), "\"seed\": 1", "\"seed\": 1, \"x\": " + std::string(70, '[')),
                   "x[0][... 59 levels ...][0][0][0] nests deeper than 64 levels"},
        // The file is text, in UTF-8.
        BrokenFile{"a NUL after the document", file() + std::string("\0garbage", 8),
                   "not valid JSON at line 1, column 215: a NUL byte, which a text file does not "
                   "hold"},
        BrokenFile{"a NUL inside a string", replaced(file(), "E24", std::string("E2\0", 3)),
                   "not valid JSON at line 1, column 139: a NUL byte, which a text file does not "
                   "hold"},
        BrokenFile{"a NUL on a later line", "{\n  \"format\":" + std::string(" \0", 2),
                   "not valid JSON at line 2, column 13: a NUL byte, which a text file does not "
                   "hold"},
        BrokenFile{"UTF-16 with its mark", "\xff\xfe" + wide(file(), 2, false),
                   "the file is UTF-16; save it as UTF-8"},
        BrokenFile{"UTF-16 without a mark", wide(file(), 2, false),
                   "the file is UTF-16; save it as UTF-8"},
        BrokenFile{"UTF-16 big-endian", "\xfe\xff" + wide(file(), 2, true),
                   "the file is UTF-16; save it as UTF-8"},
        BrokenFile{"UTF-32", wide(file(), 4, false), "the file is UTF-32; save it as UTF-8"},
        BrokenFile{"UTF-32 with its mark", std::string("\xff\xfe\0\0", 4) + wide(file(), 4, false),
                   "the file is UTF-32; save it as UTF-8"},
        // Control characters of a value, escaped: a terminal shows the message as it stands.
        BrokenFile{"a series with terminal controls",
                   replaced(file(), "\"E24\"", R"("E\u001b]0;X\u0007\u009b2J")"),
                   "series is \"E\\u001b]0;X\\u0007\\u009b2J\"; it must be one of E3, E6, "
                   "E12, E24, E48, E96, E192"},
        // Version 2: the kind and the fields of every kind, each required.
        BrokenFile{"version 2 without its kind", ladderWith(R"("kind": "ladder", )", ""),
                   "missing field kind"},
        BrokenFile{"version 2 without a field of another kind",
                   ladderWith(R"(, "contact_ohm": 0)", ""), "missing field contact_ohm"},
        BrokenFile{"a kind unknown", ladderWith("\"ladder\"", "\"pot\""),
                   "kind is \"pot\"; it must be one of series, shunt, ladder, relay"},
        BrokenFile{"a kind in capitals", ladderWith("\"ladder\"", "\"Ladder\""),
                   "kind is \"Ladder\"; it must be one of series, shunt, ladder, relay"},
        BrokenFile{"a kind as a number", ladderWith("\"ladder\"", "3"),
                   "kind must be a string, not 3"},
        BrokenFile{"a ladder without its impedance",
                   ladderWith("\"impedance_ohm\": 10000", "\"impedance_ohm\": null"),
                   "impedance_ohm is missing; the Ladder needs it"},
        BrokenFile{"an impedance as text",
                   ladderWith("\"impedance_ohm\": 10000", "\"impedance_ohm\": \"10k\""),
                   "impedance_ohm must be a number or null, not \"10k\""},
        BrokenFile{"an impedance of nothing",
                   ladderWith("\"impedance_ohm\": 10000", "\"impedance_ohm\": 0"),
                   "impedance_ohm is 0; it must be from 1 to 10000000"},
        BrokenFile{"a load the ladder cannot drive",
                   replaced(file2(), "\"load_ohm\": 47000", "\"load_ohm\": 4700"),
                   "load_ohm: a ladder of input impedance 10000 Ω cannot drive a load of 4700 Ω: "
                   "the load must be above the impedance"},
        BrokenFile{"a source below nothing",
                   ladderWith("\"source_ohm\": 0", "\"source_ohm\": -600"),
                   "source_ohm is -600; it must be 0 or from 0.000001 to 1000000"},
        BrokenFile{"a source below a micro-ohm",
                   ladderWith("\"source_ohm\": 0", "\"source_ohm\": 1e-9"),
                   "source_ohm is 1e-09; it must be 0 or from 0.000001 to 1000000"},
        BrokenFile{"a capacitance below a femtofarad",
                   ladderWith("\"capacitance_pf\": null", "\"capacitance_pf\": 0.0009"),
                   "capacitance_pf is 0.0009; it must be from 0.001 to 1000000"},
        BrokenFile{
            "a relay deeper than 5000 dB",
            ladderWith(
                R"("kind": "ladder", "impedance_ohm": 10000, "source_ohm": 0, "capacitance_pf": null, "mute": false, "rounding": "nearest", "sections": 6, "step_db": 1)",
                R"("kind": "relay", "impedance_ohm": 10000, "source_ohm": 0, "capacitance_pf": null, "mute": false, "rounding": "nearest", "sections": 10, "step_db": 20)"),
            "step_db is 20; with 10 sections the last code is 20460 dB deep, and it "
            "must be from 0 to 5000 dB"},
        BrokenFile{"equal steps deeper than 5000 dB",
                   file(R"({"kind": "uniform", "positions": 1000, "db_per_step": 20})"),
                   "law.db_per_step is 20; with 1000 positions the deepest is 19980 dB, and it "
                   "must be from 0 to 5000 dB"},
        BrokenFile{"taps closer than 1e-6 dB",
                   file(R"({"kind": "taps", "taps_db": [0, 1, 1.0000001]})"),
                   "law.taps_db[2] is 1.0000001, within 0.000001 dB of law.taps_db[1] (1); the "
                   "taps must be at least that far apart"},
        BrokenFile{"no source", ladderWith("\"source_ohm\": 0", "\"source_ohm\": null"),
                   "source_ohm must be a number, not null"},
        BrokenFile{"a capacitance of nothing",
                   ladderWith("\"capacitance_pf\": null", "\"capacitance_pf\": 0"),
                   "capacitance_pf is 0; it must be from 0.001 to 1000000"},
        BrokenFile{"a mute as a number", ladderWith("\"mute\": false", "\"mute\": 0"),
                   "mute must be true or false, not 0"},
        BrokenFile{"a rounding unknown",
                   ladderWith("\"rounding\": \"nearest\"", "\"rounding\": \"best\""),
                   "rounding is \"best\"; it must be \"nearest\", \"pair\" or \"search\""},
        BrokenFile{"a rounding of another kind",
                   ladderWith("\"rounding\": \"nearest\"", "\"rounding\": \"search\""),
                   "rounding is \"search\"; the Ladder rounds by nearest, pair"},
        BrokenFile{"sections beyond the relay's", ladderWith("\"sections\": 6", "\"sections\": 11"),
                   "sections is 11; it must be from 1 to 10"},
        BrokenFile{"sections with a point", ladderWith("\"sections\": 6", "\"sections\": 6.0"),
                   "sections is 6 written with a point or an exponent; a whole number is "
                   "written in digits alone"},
        BrokenFile{"a step too fine, for a ladder too",
                   ladderWith("\"step_db\": 1", "\"step_db\": 0.01"),
                   "step_db is 0.01; it must be from 0.05 to 20"},
        BrokenFile{"a step beyond extended", ladderWith("\"step_db\": 1", "\"step_db\": 1e5000"),
                   "step_db: the number \"1e5000\" is too large for extended precision"},
        BrokenFile{"contacts beyond 100 Ω",
                   ladderWith("\"contact_ohm\": 0", "\"contact_ohm\": 150"),
                   "contact_ohm is 150; it must be from 0 to 100"},
        BrokenFile{"a kind's field twice",
                   ladderWith("\"mute\": false", "\"mute\": false, \"mute\": true"),
                   "the field \"mute\" appears twice in the document"}));

// Whatever the keys of a deep document, the message names a few of them, each cut short.
TEST(DesignFile, DeepKeysOfControlCharactersGiveAShortMessage) {
    // The opening brace and 64 nested ones make 65 levels, one more than allowed. Nothing is
    // closed, so the expected message also shows that the depth is refused before the parser
    // reaches the end of the text.
    std::string text = "{";
    for (int level = 0; level < 64; ++level) {
        text += "\"" + std::string(40, '\x7f') + "\": {";
    }
    std::string key = "[\"";
    for (int shown = 0; shown < 6; ++shown) {
        key += "\\u007f";
    }
    key += "...\"]";
    std::string path;
    // The path names 64 steps: the first two keys, a count of 59 left out, and the last three
    // keys. The count belongs in front of the third key shown, hence the test for step 2.
    for (int step = 0; step < 5; ++step) {
        path += step == 2 ? "[... 59 levels ...]" + key : key;
    }
    EXPECT_EQ(errorOf(designFromText(text)), path + " nests deeper than 64 levels");
}

TEST(DesignFile, GarbageUpToTheLimitGivesAShortMessage) {
    // The parser quotes the text it last read: megabytes of it are cut to their end.
    const std::string longString =
        "{\"format\": \"" + std::string(kMaxDesignFileBytes - 20, 'a') + "\x01";
    // The text is 12 bytes of opening, 67108844 letters and the control character, 67108857 bytes
    // in all. That is 7 under the limit, so it gets past the size check and the error is the
    // parser's, at the column of the last byte.
    const std::string message = errorOf(designFromText(longString));
    EXPECT_TRUE(message.starts_with("not valid JSON at line 1, column 67108857: syntax error while "
                                    "parsing value - invalid string: control character U+0001 "
                                    "(SOH) must be escaped to \\u0001; last read: \"..."))
        << message;
    // The end of the quoted text is what has to remain, because the offending character is there;
    // the start gives way to the dots checked above.
    EXPECT_TRUE(message.ends_with("aaaaaaaa<U+0001>\"")) << message;
    // A bound on the whole message, so that a longer quotation fails here even if its start and
    // its end still match.
    EXPECT_LT(message.size(), 250u);
    // Exactly kMaxDesignFileBytes long, which shows that the limit itself is allowed: the refusal
    // comes from the first byte and not from the size. 0xA7 can't begin a character in UTF-8, so
    // it is quoted as an escaped byte.
    EXPECT_EQ(errorOf(designFromText(std::string(kMaxDesignFileBytes, '\xA7'))),
              "not valid JSON at line 1, column 1: syntax error while parsing value - invalid "
              "literal; last read: \"\\xa7\"");
}

// Designs with awkward decimals: each must come back to the last bit.
Design uniformDesign() {
    // The L suffix matters in these designs. 100.1 has no exact binary form, and without the
    // suffix the literal would be rounded to a double first, leaving the lower bits of the
    // extended value unused and the round trip easier than it should be.
    Design design;
    design.totalKohm = 100.1L;
    // 1.35 dB is 27 × 0.05 dB: awkward in binary, yet a multiple of the increment that the law's
    // step must keep to.
    design.law = EqualSteps{23, 1.35L};
    design.series = "E96";
    return design;
}

Design loadedUniformDesign() {
    // Adds the optional fields, and takes trials and seed to the top of their ranges. The seed is
    // 2^64 - 1, which fits neither a signed 64-bit number nor a double, so it has to pass through
    // the text as an unsigned whole number.
    Design design = uniformDesign();
    design.loadOhm = 47000.7L;
    design.tolerancePercent = 0.25L;
    design.trials = 10000000;
    design.seed = 18446744073709551615ull;
    return design;
}

Design tapsDesign() {
    // The total and the seed stand at the bottom of their ranges, and the list mixes whole taps
    // with decimals. The tap of 3.33... has 20 significant digits, about as many as an extended
    // value needs to be told from its neighbours.
    Design design;
    design.totalKohm = 0.001L;
    design.law = TapList{{0, 0.1L, 1, 2.5L, 3.3333333333333333333L, 6, 10, 19.99L, 60, 120.05L}};
    design.series = "E3";
    design.seed = 0;
    return design;
}

Design loadedTapsDesign() {
    Design design = tapsDesign();
    design.loadOhm = 1e9L;
    // The highest tolerance is excluded, and this one is 1e-17 below it. Extended values near 50
    // are about 3.5e-18 apart, so it stays below 50; a double can't hold the difference and would
    // round it to 50, which checkDesign() refuses.
    design.tolerancePercent = 49.99999999999999999L;
    design.trials = 100;
    return design;
}

// Values at the edges of what a number text holds: negative zero, a subnormal (as a contact,
// which the series chain keeps for the relay), the deepest tap.
Design edgeTapsDesign() {
    Design design;
    // The negative zero passes as the 0 a list must start with, since the two compare equal, and
    // its sign has to be in the text to come back. The second tap is the least permitted distance
    // from the first.
    design.law = TapList{{-0.0L, kDesignLimits.leastTapStepDb, kDesignLimits.deepestDb.highest}};
    design.parameters.set(network::kRelayContactParameter, 1e-4950L);
    return design;
}

// Writes a design, reads it and writes it again. The first comparison shows that no bit is lost on
// the way, the second that the writer gives the same text for the design it gets back.
TEST(DesignFile, SavedDesignsOpenUnchangedToTheLastBit) {
    for (const Design& design : {Design{}, uniformDesign(), loadedUniformDesign(), tapsDesign(),
                                 loadedTapsDesign(), edgeTapsDesign()}) {
        // checkDesign() gives nothing for a valid design. Asserting that first separates a test
        // design that breaks a limit from a fault in writing or reading it.
        ASSERT_FALSE(checkDesign(design));
        const std::string text = designToText(design);
        const DesignOrError read = designFromText(text);
        ASSERT_EQ(errorOf(read), "") << text;
        EXPECT_TRUE(sameBits(designOf(read), design)) << text;
        EXPECT_EQ(designToText(designOf(read)), text);
    }
}

// A value anywhere in the range, with all 64 bits of its significand in use.
long double anyIn(const NumberRange& range, std::mt19937_64& random) {
    // Draws until a value lies in the range. Rounding or a fraction of 0 can land on an end of the
    // range, and inRange() decides whether that end belongs: 0 is no tolerance, for one. A range
    // with no value within reach would keep this loop going for ever.
    for (;;) {
        // A 64-bit draw converts to an extended value without rounding, and ldexp() only moves the
        // exponent, so the fraction keeps all of its bits. It lies from 0 to just below 1.
        const long double fraction = std::ldexp(static_cast<long double>(random()), -64);
        const long double value = range.lowest + (range.highest - range.lowest) * fraction;
        if (inRange(value, range)) {
            return value;
        }
    }
}

Design anyDesign(std::mt19937_64& random) {
    const DesignLimits& limits = kDesignLimits;
    // Both ends are included, hence the + 1: positions from 2 to 1000 are 2 + random() % 999. The
    // remainder is taken unsigned, because a draw with its top bit set would be negative as a
    // signed number and could fall below the lowest count.
    const auto count = [&](const CountRange& range) {
        return range.lowest + static_cast<std::int64_t>(
                                  random() % std::uint64_t(range.highest - range.lowest + 1));
    };
    Design design;
    design.totalKohm = anyIn(limits.totalKohm, random);
    // The order of the draws is part of the test data. With a fixed seed, one more or one fewer
    // call to random() changes this design from here on and all the designs after it.
    if (random() % 2) {
        const auto divisions = static_cast<long double>(limits.dbPerStepDivisions);
        // At least 2, so the division by positions - 1 below can't be by zero.
        const auto positions = static_cast<int>(count(limits.positions));
        // As deep as the deepest level lets that many positions go.
        const auto deepestSteps = static_cast<std::uint64_t>(
            limits.deepestDb.highest * divisions / static_cast<long double>(positions - 1));
        // The step is drawn as a whole number of increments. With 20 increments to a dB and 5000
        // dB as the deepest level, 1000 positions allow 5000 × 20 / 999 = 100.1, cut to 100
        // increments, so at most 5 dB a step and 4995 dB in all. With few positions the cap of 400
        // increments, 20 dB, applies instead.
        const long double steps =
            static_cast<long double>(1 + random() % std::min<std::uint64_t>(400, deepestSteps));
        // A whole count divided once rounds to the extended value nearest the true quotient, the
        // same value its decimal text reads as. Adding up increments of 0.05 would gather rounding
        // errors and could miss the multiple that the check asks for.
        design.law = EqualSteps{positions, steps / divisions};
    } else {
        std::vector<long double> taps{0};
        // From 2 to 41 entries, the leading 0 included.
        const auto entries = 2 + random() % 40;
        while (taps.size() < entries) {
            // Adding a positive amount keeps the list increasing, and 0.001 dB is well above the
            // least distance of 0.000001 dB between taps. The largest sum is 40 × 120 = 4800 dB,
            // under the 5000 dB limit, so no list drawn here needs to be thrown away.
            taps.push_back(taps.back() + anyIn({1e-3L, 120}, random));
        }
        design.law = TapList{taps};
    }
    design.series = std::string(kStandardSeries[random() % kStandardSeries.size()]->name);
    // Half of the designs leave the load out, and half, drawn apart from these, the tolerance, so
    // null and a number come up in each combination.
    if (random() % 2) {
        design.loadOhm = anyIn(limits.loadOhm, random);
    }
    if (random() % 2) {
        design.tolerancePercent = anyIn(limits.tolerancePercent, random);
    }
    design.trials = count(limits.trials);
    // Any 64-bit value is a valid seed, so the draw is used as it is.
    design.seed = random();
    return design;
}

// A design of any kind, its kind's fields and those it keeps for the others anywhere within
// their limits.
Design anyKindDesign(std::mt19937_64& random) {
    const DesignLimits& limits = kDesignLimits;
    // Starts from a design without a kind's fields and adds them. What follows sets every kind's
    // parameters whatever the kind drawn, since a file has to bring back the kept ones too.
    Design design = anyDesign(random);
    const std::array<const char*, 4> kinds{"series", "shunt", "ladder", "relay"};
    design.kind = kinds[random() % kinds.size()];
    // One design in four goes without an impedance at this point. That remains so for a series
    // chain alone; the other kinds get one below.
    if (random() % 4 != 0) {
        design.parameters.set(network::kImpedanceParameter,
                              anyIn(numberRange(network::kImpedanceParameter), random));
    }
    // The allowed source values have a gap: 0, or from 0.000001 to 1000000 Ω. A single draw over
    // the whole range could fall into the gap, so zero and a real resistance are drawn as two
    // cases.
    design.parameters.set(network::kSourceParameter,
                          random() % 2 ? 0 : anyIn(kRealSourceOhm, random));
    if (random() % 2) {
        design.capacitancePf = anyIn(limits.capacitancePf, random);
    }
    design.parameters.set(network::kMuteParameter, random() % 2);
    // Any count from 1 to 10. For kinds other than the series chain it is cut further down, once
    // the step is known to be free to reach 20 dB.
    design.parameters.set(network::kRelaySectionsParameter, static_cast<int>(1 + random() % 10));
    design.parameters.set(network::kRelayStepParameter,
                          anyIn(numberRange(network::kRelayStepParameter), random));
    design.parameters.set(network::kRelayContactParameter,
                          anyIn(numberRange(network::kRelayContactParameter), random));
    // Fields drawn independently can contradict each other for these kinds, so this block, which
    // has to come after the draws, overwrites what checkDesign() would refuse.
    if (design.kind != "series") {
        // What the kinds designed for an impedance need: one, a load above it, their rounding.
        const long double impedance =
            design.parameters.optionalDecimal(network::kImpedanceParameter).value_or(10000);
        design.parameters.set(network::kImpedanceParameter, impedance);
        // Twice the impedance satisfies the rule that the load is above it, and stays within the
        // load's own limits: impedances from 1 to 10000000 Ω give loads from 2 to 20000000 Ω,
        // where up to 1000000000 Ω is allowed.
        design.loadOhm = impedance * 2;
        // The choices differ by kind: a ladder takes "nearest" or "pair" and refuses "search". The
        // ladder and the relay get something other than "nearest", so the member is tested with
        // more than one value.
        design.parameters.setChoice(network::kRoundingParameter, design.kind == "ladder" ? "pair"
                                                                 : design.kind == "relay"
                                                                     ? "search"
                                                                     : "nearest");
        // Depth doubles with each section: 10 sections of 20 dB would reach 1023 × 20 = 20460 dB,
        // far beyond 5000 dB. Three sections reach at most 7 × 20 = 140 dB, whatever step was
        // drawn.
        design.parameters.set(
            network::kRelaySectionsParameter,
            std::min<long double>(design.parameters.wholeNumber(network::kRelaySectionsParameter),
                                  3));
    }
    return design;
}

TEST(DesignFile, AnyDesignOfAnyKindWithinTheLimitsOpensUnchanged) {
    // A fixed seed, and no standard distribution in the helpers: the standard fixes the sequence
    // of mt19937_64 but not what its distributions make of it. A design that fails here comes up
    // again at the same turn of the next run.
    std::mt19937_64 random(2026);
    for (int i = 0; i < 500; ++i) {
        const Design design = anyKindDesign(random);
        // The message is streamed on failure alone, so the result is dereferenced only when there
        // is an error in it.
        ASSERT_FALSE(checkDesign(design)) << checkDesign(design)->message;
        const std::string text = designToText(design);
        const DesignOrError read = designFromText(text);
        ASSERT_EQ(errorOf(read), "") << text;
        // ASSERT and not EXPECT: the first design that comes back changed ends the test, and its
        // text is printed once instead of up to 500 times.
        ASSERT_TRUE(sameBits(designOf(read), design)) << text;
    }
}

TEST(DesignFile, AnyDesignWithinTheLimitsOpensUnchanged) {
    // These designs keep the default kind and parameters, so their text is version 1. The test
    // above covers the later form; this one takes the earlier form through four times as many
    // designs.
    std::mt19937_64 random(2024);
    for (int i = 0; i < 2000; ++i) {
        const Design design = anyDesign(random);
        ASSERT_FALSE(checkDesign(design)) << checkDesign(design)->message;
        const std::string text = designToText(design);
        const DesignOrError read = designFromText(text);
        ASSERT_EQ(errorOf(read), "") << text;
        ASSERT_TRUE(sameBits(designOf(read), design)) << text;
    }
}

// A design of each kind, its fields at the edges of their limits; and a series chain that keeps
// the fields of the kind it was before.
std::vector<Design> kindDesigns() {
    Design shunt = uniformDesign();
    shunt.kind = "shunt";
    // A shunt with no load, its source at the highest value allowed and mute on. The check accepts
    // a null load here, where a ladder has to have one.
    shunt.parameters.set(network::kImpedanceParameter, 4700.1L);
    shunt.parameters.set(network::kMuteParameter, true);
    shunt.parameters.set(network::kSourceParameter, 1e6L);
    // Starts from the loaded design because the ladder needs a load above its impedance: 47000.7 Ω
    // over 10000 Ω. The capacitance sits just under its highest value, with 16 digits to bring
    // back.
    Design ladder = loadedUniformDesign();
    ladder.kind = "ladder";
    ladder.parameters.set(network::kImpedanceParameter, 10000);
    ladder.parameters.setChoice(network::kRoundingParameter, "pair");
    ladder.capacitancePf = 999999.9999999999L;
    Design relay = loadedTapsDesign();
    relay.kind = "relay";
    // The lowest impedance, and the most sections with the finest step: 1023 × 0.05 = 51.15 dB,
    // well within the depth limit. The source of -0.0 below counts as the 0 that is allowed, and
    // its sign has to survive.
    relay.parameters.set(network::kImpedanceParameter, 1);
    relay.parameters.set(network::kRelaySectionsParameter, 10);
    relay.parameters.set(network::kRelayStepParameter, 0.05L);
    relay.parameters.set(network::kRelayContactParameter, 0.1L);
    relay.parameters.setChoice(network::kRoundingParameter, "search");
    relay.parameters.set(network::kSourceParameter, -0.0L);
    // Still a series chain, though it holds an impedance, a rounding and relay values from the
    // ends of their ranges. They don't change its kind, but losing them in the file would lose
    // what the user entered.
    Design kept = uniformDesign();
    kept.parameters.set(network::kImpedanceParameter, 1e7L);
    kept.parameters.setChoice(network::kRoundingParameter, "pair");
    kept.parameters.set(network::kRelaySectionsParameter, 1);
    kept.parameters.set(network::kRelayStepParameter, 20);
    kept.parameters.set(network::kRelayContactParameter, 100);
    return {shunt, ladder, relay, kept};
}

TEST(DesignFile, DesignsOfEveryKindOpenUnchangedToTheLastBit) {
    for (const Design& design : kindDesigns()) {
        ASSERT_FALSE(checkDesign(design)) << checkDesign(design)->message;
        const std::string text = designToText(design);
        // Each of these designs has a kind or a kept field that version 1 can't hold, the last one
        // included even though it is a series chain.
        EXPECT_NE(text.find("\"version\": 2,"), std::string::npos) << text;
        const DesignOrError read = designFromText(text);
        ASSERT_EQ(errorOf(read), "") << text;
        EXPECT_TRUE(sameBits(designOf(read), design)) << text;
        EXPECT_EQ(designToText(designOf(read)), text);
    }
}

// What an earlier stepatt wrote opens as the series chain it was, whatever else the file holds:
// version 1 knows no kind.
TEST(DesignFile, AVersion1FileIsASeriesChain) {
    // The tail says "kind": "ladder" and gives its impedance, yet the result has to equal a
    // default Design: under version 1 those members are unknown fields and are passed over. The
    // comparison also ties the defaults of file() to those of Design.
    const DesignOrError read = designFromText(
        file(R"({"kind": "uniform", "positions": 24, "db_per_step": 2})", "100", kLadderFields));
    ASSERT_EQ(errorOf(read), "");
    EXPECT_TRUE(sameBits(designOf(read), Design{}));
}

// A series chain with every field of version 2 as version 1 reads it is written as version 1,
// for an earlier stepatt to open; a source, a zero of the other sign, or a field kept for
// another kind makes it version 2.
TEST(DesignFile, WritesTheEarliestVersionThatHoldsTheDesign) {
    EXPECT_NE(designToText(Design{}).find("\"version\": 1,"), std::string::npos);
    // Each change is made alone to a fresh design, so each has to bring about version 2 by itself.
    // The contact of -0.0 compares equal to the default 0, so choosing the version with plain ==
    // would write version 1 and lose the sign.
    for (const auto& change : std::vector<void (*)(Design&)>{
             [](Design& d) { d.parameters.set(network::kSourceParameter, 600); },
             [](Design& d) { d.parameters.set(network::kRelayContactParameter, -0.0L); },
             [](Design& d) { d.capacitancePf = 100; },
             [](Design& d) { d.parameters.set(network::kRelaySectionsParameter, 8); },
             [](Design& d) { d.parameters.set(network::kMuteParameter, true); },
         }) {
        Design design;
        change(design);
        EXPECT_NE(designToText(design).find("\"version\": 2,"), std::string::npos);
    }
}

// Two-part values take version 4, with or without a matching; the threshold reads back to the
// last bit, and a version 4 file without one is refused naming the field.
TEST(DesignFile, TwoPartValuesAreVersion4) {
    Design design;
    design.kind = "shunt";
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.twoPartAbovePercent = 0.1L;
    const std::string text = designToText(design);
    EXPECT_NE(text.find("\"version\": 4,"), std::string::npos) << text;
    // The line break right after the value, with no comma, shows that this member closes the
    // object.
    EXPECT_NE(text.find("\"two_part_above_percent\": 0.1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("matching"), std::string::npos) << text;
    const DesignOrError read = designFromText(text);
    ASSERT_EQ(errorOf(read), "");
    EXPECT_TRUE(sameBits(designOf(read), design));
    // Without the threshold the same design goes back to version 2, the earliest that holds a
    // shunt: the version follows from the contents and isn't remembered.
    design.twoPartAbovePercent.reset();
    EXPECT_NE(designToText(design).find("\"version\": 2,"), std::string::npos);
    // A body of version 2 that claims version 4. The member that version 4 requires is then
    // inserted in front of "mute", where the writer would not put it; the order of members doesn't
    // matter to the reader.
    const std::string ladder = replaced(file2(), "\"version\": 2", "\"version\": 4");
    EXPECT_EQ(errorOf(designFromText(ladder)), "missing field two_part_above_percent");
    EXPECT_EQ(errorOf(designFromText(
                  replaced(ladder, "\"mute\"", "\"two_part_above_percent\": 11, \"mute\""))),
              "two_part_above_percent is 11; it must be from 0 to 10");
    // Null and absence are different things in version 4: null says that there are no two-part
    // values, while leaving the member out is the error checked above.
    const DesignOrError none =
        designFromText(replaced(ladder, "\"mute\"", "\"two_part_above_percent\": null, \"mute\""));
    ASSERT_EQ(errorOf(none), "");
    EXPECT_FALSE(designOf(none).twoPartAbovePercent);
}

// The relay's contact spread takes version 4 where it is not 0, read back to the last bit; a
// file without it has none, and one beyond the contacts' limit is refused naming the field.
TEST(DesignFile, AContactSpreadIsVersion4) {
    Design design;
    design.kind = "relay";
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.parameters.set(network::kRelayContactParameter, 0.1L);
    design.parameters.set(network::kRelayContactSpreadParameter, 0.35L);
    const std::string text = designToText(design);
    EXPECT_NE(text.find("\"version\": 4,"), std::string::npos) << text;
    // The spread alone raises the version to 4, and version 4 requires the threshold member, so
    // the writer has to put it in as null or the file could not be opened again.
    EXPECT_NE(text.find("\"two_part_above_percent\": null"), std::string::npos) << text;
    EXPECT_NE(text.find("\"contact_spread_ohm\": 0.35\n"), std::string::npos) << text;
    const DesignOrError read = designFromText(text);
    ASSERT_EQ(errorOf(read), "");
    EXPECT_TRUE(sameBits(designOf(read), design));
    EXPECT_EQ(designToText(designOf(read)), text);
    // The line break in the pattern pins it to the last member's value. 101 is one above the
    // highest contact resistance, and the message names the spread and not the contact.
    EXPECT_EQ(errorOf(designFromText(replaced(text, "0.35\n", "101\n"))),
              "contact_spread_ohm is 101; it must be from 0 to 100");
    // With a spread of 0 the member is left out altogether, which lets the file be written as
    // version 2.
    design.parameters.set(network::kRelayContactSpreadParameter, 0);
    EXPECT_NE(designToText(design).find("\"version\": 2,"), std::string::npos);
    EXPECT_EQ(designToText(design).find("contact_spread_ohm"), std::string::npos);
}

TEST(DesignFile, WritesTheKindAndItsFieldsInVersion2) {
    Design relay;
    relay.kind = "relay";
    relay.parameters.set(network::kImpedanceParameter, 10000);
    relay.loadOhm = 47000;
    relay.parameters.set(network::kRelaySectionsParameter, 8);
    relay.parameters.set(network::kRelayStepParameter, 0.5L);
    relay.parameters.setChoice(network::kRoundingParameter, "search");
    relay.capacitancePf = 470;
    // Compares the whole text, so the order of the members, the indentation, the law on a single
    // line and the final line break are all fixed here. A change to the writer's layout has to be
    // made in this text as well.
    EXPECT_EQ(designToText(relay), R"({
  "format": "stepatt-design",
  "version": 2,
  "kind": "relay",
  "total_kohm": 100,
  "law": {"kind": "uniform", "positions": 24, "db_per_step": 2},
  "series": "E24",
  "load_ohm": 47000,
  "tolerance_percent": null,
  "trials": 10000,
  "seed": 1,
  "impedance_ohm": 10000,
  "source_ohm": 0,
  "capacitance_pf": 470,
  "mute": false,
  "rounding": "search",
  "sections": 8,
  "step_db": 0.5,
  "contact_ohm": 0
}
)");
}

TEST(DesignFile, WritesEachFieldOnItsLineInTheShortestDigits) {
    // Shortest digits means the fewest that read back to the same extended value: 100.1L is
    // written as 100.1 and not as the long expansion of its binary value. A design without a
    // kind's fields is written as version 1, without those members.
    EXPECT_EQ(designToText(loadedUniformDesign()), R"({
  "format": "stepatt-design",
  "version": 1,
  "total_kohm": 100.1,
  "law": {"kind": "uniform", "positions": 23, "db_per_step": 1.35},
  "series": "E96",
  "load_ohm": 47000.7,
  "tolerance_percent": 0.25,
  "trials": 10000000,
  "seed": 18446744073709551615
}
)");
    // The second form of the law: the list stays on one line with the rest of its object, and its
    // long tap keeps the 20 digits it needs. Absent optional values are written as null, because
    // the reader refuses a file that leaves them out.
    const std::string taps = designToText(tapsDesign());
    EXPECT_NE(
        taps.find(
            R"("law": {"kind": "taps", "taps_db": [0, 0.1, 1, 2.5, 3.3333333333333333333, 6, 10, 19.99, 60, 120.05]},)"),
        std::string::npos)
        << taps;
    EXPECT_NE(taps.find(R"("load_ohm": null,)"), std::string::npos) << taps;
    EXPECT_NE(taps.find(R"("tolerance_percent": null,)"), std::string::npos) << taps;
}

TEST(DesignFile, ValidFilesReadAsWritten) {
    // By hand: another order, other spacing, CRLF lines, integers for decimals, a byte order
    // mark, exponents, and fields this version does not know.
    const std::string handWritten =
        "\xEF\xBB\xBF{\r\n\"seed\":42,\"trials\":2500,\"tolerance_percent\":1,\r\n"
        "\"load_ohm\":4.7e4,\"series\":\"E12\",\"notes\":{\"by\":\"me\",\"on\":[1,2]},\r\n"
        "\"law\":{\"taps_db\":[0,1.5,3E0,60],\"kind\":\"taps\",\"colour\":\"red\"},\r\n"
        "\"total_kohm\":10,\"version\":1,\"format\":\"stepatt-design\"}\r\n";
    const DesignOrError read = designFromText(handWritten);
    ASSERT_EQ(errorOf(read), "");
    // The expected values are set by hand from the text above: 4.7e4 is 47000 and 3E0 is 3.
    // "notes" at the top and "colour" inside the law leave no trace in the design.
    Design expected;
    expected.totalKohm = 10;
    expected.law = TapList{{0, 1.5L, 3, 60}};
    expected.series = "E12";
    expected.loadOhm = 47000;
    expected.tolerancePercent = 1;
    expected.trials = 2500;
    expected.seed = 42;
    EXPECT_TRUE(sameBits(designOf(read), expected));

    // JSON's integer "-0" is zero, for a seed too.
    const DesignOrError minusZero = designFromText(replaced(file(), "\"seed\": 1", "\"seed\": -0"));
    ASSERT_EQ(errorOf(minusZero), "");
    EXPECT_EQ(designOf(minusZero).seed, 0u);

    // Decimals with more digits than extended holds read as the nearest extended.
    const DesignOrError precise = designFromText(file(
        R"({"kind": "uniform", "positions": 1000, "db_per_step": 0.0500000000000000000000001})",
        "100.10000000000000000000000"));
    // The step's text exceeds 0.05 by 1e-25, while extended values near 0.05 are about 3.4e-21
    // apart, so it reads as exactly 0.05L. It is then accepted as a multiple of the increment,
    // which shows that the check looks at the value and not at the digits.
    ASSERT_EQ(errorOf(precise), "");
    EXPECT_TRUE(sameBits(designOf(precise).totalKohm, 100.1L));
    EXPECT_TRUE(sameBits(std::get<EqualSteps>(designOf(precise).law).dbPerStep, 0.05L));
}

// Gives each test a folder of its own to write design files into.
class DesignFileOnDisk : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        return m_scratch.write(name, text);
    }

    // Declared before m_folder on purpose: members are initialised in the order of their
    // declaration, and m_folder is a reference taken from this object.
    stepatt::test::ScratchFolder m_scratch{"stepatt-design-test-"};
    const std::filesystem::path& m_folder = m_scratch.path();
};

TEST_F(DesignFileOnDisk, ReadsASavedDesign) {
    const std::filesystem::path path = write("a.stepatt", designToText(loadedTapsDesign()));
    const DesignOrError read = readDesignFile(path);
    ASSERT_EQ(errorOf(read), "");
    EXPECT_TRUE(sameBits(designOf(read), loadedTapsDesign()));
}

// Messages from the system, from the check of the file's type and from the reader of the text are
// all to carry the path in front, in the same form.
TEST_F(DesignFileOnDisk, ErrorsStartWithThePath) {
    const std::string folder = m_folder.string();
    EXPECT_EQ(errorOf(readDesignFile(m_folder / "missing.stepatt")),
              folder + "/missing.stepatt: No such file or directory");
    EXPECT_EQ(errorOf(readDesignFile(m_folder)), folder + ": a folder, not a design file");
    // One empty file serves two cases: as a parent folder that isn't one, which the system reports
    // as "Not a directory", and as a design file with nothing in it.
    const std::filesystem::path notFolder = write("plain", "");
    EXPECT_EQ(errorOf(readDesignFile(notFolder / "a.stepatt")),
              folder + "/plain/a.stepatt: Not a directory");
    EXPECT_EQ(errorOf(readDesignFile(notFolder)), folder + "/plain: the file is empty");
    EXPECT_EQ(errorOf(readDesignFile(
                  write("future.stepatt", replaced(file(), "\"version\": 1", "\"version\": 9")))),
              folder + "/future.stepatt: written by a newer stepatt: version 9, this one reads 1, "
                       "2, 3, 4, 5 and 6");
}

TEST_F(DesignFileOnDisk, RefusesALargeFileByItsSize) {
    // 80 << 20 is 83886080 bytes, over the 67108864 allowed. The contents would be a syntax error
    // at the first byte, so the size in the message shows that the size is judged before the text.
    const std::filesystem::path path = write("garbage.stepatt", std::string(80 << 20, '\xA7'));
    EXPECT_EQ(errorOf(readDesignFile(path)),
              path.string() + ": the file is 83886080 bytes, more than the 67108864 bytes a "
                              "design file may have");
}

// A Qt application takes the user's locale for the C library too, and with it a decimal point
// that JSON's parser writes into the number texts it hands over.
class DesignFileInLocale : public DesignFileOnDisk,
                           public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        // The C locale and the environment belong to the whole process, so later tests would
        // inherit a decimal comma. Putting them back here and not at the end of the test covers
        // the runs that an ASSERT ends early.
        std::setlocale(LC_NUMERIC, "C");
        ::unsetenv("LOCPATH");
        DesignFileOnDisk::TearDown();
    }
};

TEST_P(DesignFileInLocale, NumbersReadTheSame) {
    const std::string name = GetParam();
    // Compiles the locale into the scratch folder, so the test doesn't depend on which locales the
    // machine has installed. It does need the localedef program and the locale's source; without
    // them the next assertion fails, and the test isn't skipped.
    const std::string build = "localedef -c -i " + name + " -f UTF-8 '" + m_folder.string() + "/" +
                              name + ".UTF-8' >/dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    ::setenv("LOCPATH", m_folder.c_str(), 1);
    // setlocale() gives null and changes nothing when it can't find the locale, which LOCPATH
    // makes it look for in the scratch folder.
    ASSERT_NE(std::setlocale(LC_NUMERIC, (name + ".UTF-8").c_str()), nullptr);
    // Guards the test itself: were the decimal point still ".", what follows would pass without
    // showing anything about locales.
    ASSERT_STRNE(std::localeconv()->decimal_point, ".");

    // Between them these designs have decimals in the law, the load and the tolerance, and a
    // subnormal contact, so both the writer and the reader meet numbers that a locale's separator
    // could spoil.
    for (const Design& design : {loadedUniformDesign(), loadedTapsDesign(), edgeTapsDesign()}) {
        const std::string text = designToText(design);
        const DesignOrError read = designFromText(text);
        ASSERT_EQ(errorOf(read), "") << text;
        EXPECT_TRUE(sameBits(designOf(read), design)) << text;
    }
    EXPECT_EQ(errorOf(designFromText(file(R"({"kind": "taps", "taps_db": [0, 1, 1e5000]})"))),
              "law.taps_db[2]: the number \"1e5000\" is too large for extended precision");
}

// A comma, and a two-byte Arabic decimal separator.
INSTANTIATE_TEST_SUITE_P(Locales, DesignFileInLocale, ::testing::Values("de_DE", "ps_AF"));

// What is not a regular file is refused before a byte is read, so that a pipe no one writes
// into or a device without end cannot hold the reader.
struct NotAFile {
    // One kind of thing that isn't a regular file. `make` creates it in the given folder, or
    // ignores the folder and names a device of the system, and returns the path to read; `message`
    // is what has to follow that path and ": ".
    const char* name;
    std::string (*make)(const std::filesystem::path& folder);
    const char* message;
};

std::string namedPipe(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "pipe.stepatt";
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be used
    // in a function that returns a string.
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Should the reader open it and wait, a writer that comes and goes releases it, and the
    // test fails on the message instead of hanging.
    std::thread([path] {
        // The thread holds its own copy of the path, since this function has long returned when
        // the wait is over. By then the test has normally removed the folder, and the open below
        // just fails.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        // O_NONBLOCK keeps this thread from waiting in its turn: opening a pipe for writing fails
        // at once when nobody has it open for reading. If a reader is waiting, the open succeeds,
        // and the close after it gives that reader the end of the file.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
        }
    }).detach();
    return path;
}

std::string socketFile(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "socket.stepatt";
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array inside the address; snprintf() writes no more than its size
    // and ends the text with a NUL.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // Binding is what creates the socket's entry in the folder, and that entry is what the reader
    // is pointed at.
    EXPECT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(server, 1), 0);
    return path; // the socket stays open, listening, for the test's life
}

std::string endlessDevice(const std::filesystem::path&) {
    // Reading this device doesn't come to an end, so a reader that loaded the contents before
    // looking at the type would not return with a message.
    return "/dev/zero";
}

std::string emptyDevice(const std::filesystem::path&) {
    // Reads as empty, so a reader that went by the contents would say "the file is empty". The
    // message expected for it names a device, which shows that the type is looked at first.
    return "/dev/null";
}

std::string folderItself(const std::filesystem::path& folder) {
    return folder;
}

class NotADesignFile : public ::testing::TestWithParam<NotAFile> {};

TEST_P(NotADesignFile, IsRefusedWithoutReadingIt) {
    // The process number in the name keeps test programs running side by side out of each other's
    // folder. Within one process the rows follow one another and each removes the folder at its
    // end, so they can share the name.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("stepatt-special-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Kept as a string because the expected message begins with the very same characters as the
    // path handed to the reader.
    const std::string path = GetParam().make(folder);
    EXPECT_EQ(errorOf(readDesignFile(path)), path + ": " + GetParam().message);
    std::filesystem::remove_all(folder);
}

// The last argument names each test after its row, as in
// Kinds/NotADesignFile.IsRefusedWithoutReadingIt/fifo. GoogleTest wants these names unique and
// made of letters and digits, so a new row needs such a name too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NotADesignFile,
    ::testing::Values(NotAFile{"fifo", namedPipe, "a named pipe (FIFO), not a design file"},
                      NotAFile{"socket", socketFile, "a socket, not a design file"},
                      NotAFile{"endless", endlessDevice, "a device, not a design file"},
                      NotAFile{"empty", emptyDevice, "a device, not a design file"},
                      NotAFile{"folder", folderItself, "a folder, not a design file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesignFile, APathIsShownWithItsControlCharactersEscaped) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("stepatt-named-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // An escape sequence for a terminal, ended by a BEL, and then a byte that isn't UTF-8. Shown
    // raw, the name would act on the terminal that prints the message.
    const std::filesystem::path path = folder / "bad\x1b]0;X\x07\xff.stepatt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read. The single "x" makes the read fail, as a message is needed to show the
    // path in.
    std::ofstream(path) << "x";
    EXPECT_EQ(errorOf(readDesignFile(path)),
              folder.string() + "/bad\\u001b]0;X\\u0007\\xff.stepatt: not valid JSON at line 1, "
                                "column 1: syntax error while parsing value - invalid literal; "
                                "last read: \"x\"");
    EXPECT_EQ(errorOf(readDesignFile(folder / "missing\xc2\x9b\x9b.stepatt")),
              folder.string() + "/missing\\u009b\\x9b.stepatt: No such file or directory");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace stepatt::design

namespace stepatt::design {
namespace {

// The text of `design` with the member `key` holding `json` instead.
std::string withMember(const Design& design, std::string_view key, const std::string& json) {
    // Works on the writer's own text, so the member is looked for in just the form the writer
    // gives it: the quoted key, a colon and one space.
    std::string text = designToText(design);
    const std::string member = "\"" + std::string(key) + "\": ";
    const std::size_t at = text.find(member);
    EXPECT_NE(at, std::string::npos) << key;
    const std::size_t from = at + member.size();
    // The value runs to the next comma, or to the line break if the member is the last one: in
    // `"sections": 6,` just the 6 is replaced. This suits numbers, flags, null and plain words,
    // but not a list or an object, whose first comma would end it too early.
    const std::size_t end = text.find_first_of(",\n", from);
    return text.replace(from, end - from, json);
}

// A JSON value to put in a member, and the refusal it must bring.
struct BadMember {
    std::string json;
    std::string message; // after the key
};

// What no row of its type takes, each with the reader's words for it.
std::vector<BadMember> badMembers(const network::Parameter& row) {
    // The expected words are built from the row itself, so a new parameter, or a changed limit, is
    // covered without touching this test.
    const std::string key(row.key);
    const std::string range = parameterRangeText(row);
    switch (row.type) {
    case network::ParameterType::WholeNumber: {
        // One above the highest whole number allowed: 11 for the relay's sections, which go up to
        // 10.
        const std::string above = shortestText(row.range.highest + 1);
        return {{above, " is " + above + "; it must be " + range},
                {"1.5", " must be a whole number, not 1.5"},
                {"\"6\"", " must be a whole number, not \"6\""}};
    }
    case network::ParameterType::Flag:
        return {{"\"yes\"", " must be true or false, not \"yes\""},
                {"null", " must be true or false, not null"}};
    case network::ParameterType::Choice:
        // A word that is none of the choices. The message has to list the row's own names, quoted
        // in the same way as the value.
        return {{"\"round\"", " is \"round\"; it must be " +
                                  network::choicesText(
                                      row, [](std::string_view name) { return quotedText(name); })},
                {"1", " must be a string, not 1"}};
    // Decimals leave the switch because their list depends on the row: null is a bad value for
    // some of them and a valid one for others.
    case network::ParameterType::Decimal:
        break;
    }
    // Twice the highest value is outside the range whatever its scale: 200 for a contact limit of
    // 100 Ω.
    const std::string above = shortestText(row.range.highest * 2);
    std::vector<BadMember> bad{
        {above, " is " + above + "; it must be " + range},
        {"\"1k\"",
         std::string(" must be a number") + (row.noneAllowed ? " or null" : "") + ", not \"1k\""}};
    // Where null is allowed, as for the impedance, it can't serve as a bad value, so it is tried
    // on the other rows alone.
    if (!row.noneAllowed) {
        bad.push_back({"null", " must be a number, not null"});
    }
    return bad;
}

// Every kind's parameter is read by its row: a bad value of each, whatever the design's kind, is
// refused naming the key and what it must be.
TEST(DesignFile, RefusesABadValueOfEveryParameterNamingItsKeyAndLimit) {
    Design relay;
    relay.kind = "relay";
    relay.parameters.set(network::kImpedanceParameter, 10000);
    relay.parameters.set(network::kRelayContactSpreadParameter, 0.5L); // every member written
    // The text holds every parameter under either kind. A series chain uses few of them, yet a bad
    // value among the ones it merely keeps has to be refused in the same words.
    for (const char* kind : {"series", "relay"}) {
        relay.kind = kind;
        for (const network::Parameter* row : network::everyKindParameter()) {
            for (const BadMember& bad : badMembers(*row)) {
                // The loops share one assertion, so the kind, the key and the value are added to
                // whatever fails inside.
                SCOPED_TRACE(std::string(kind) + ": " + std::string(row->key) + " " + bad.json);
                const DesignOrError read = designFromText(withMember(relay, row->key, bad.json));
                const auto* error = std::get_if<DesignFileError>(&read);
                // Fatal, because the next line dereferences the pointer, which is null when the
                // bad value was accepted.
                ASSERT_NE(error, nullptr);
                EXPECT_EQ(error->message, std::string(row->key) + bad.message);
            }
        }
    }
}

// A missing member of a parameter of version 2 is named; one of a later version is its default.
TEST(DesignFile, NamesAMissingParameterAndTakesALaterOneAsItsDefault) {
    Design design;
    design.kind = "ladder";
    design.parameters.set(network::kImpedanceParameter, 10000);
    // Besides setting the version, this member is written after the parameters of version 2. The
    // line erased below therefore has another member behind it, and taking it out leaves valid
    // JSON.
    design.twoPartAbovePercent = 1; // version 4
    const std::string text = designToText(design);
    // Makes sure of the case under test: the spread is at its default of 0, so the version 4 text
    // doesn't mention it, and the read that follows has to supply the default.
    ASSERT_EQ(text.find(network::kRelayContactSpreadParameter.key), std::string::npos);
    EXPECT_EQ(std::get<Design>(designFromText(text)), design);
    for (const network::Parameter* row : network::everyKindParameter()) {
        // Parameters of later versions may be absent from a file, as just shown, so there is no
        // refusal to look for.
        if (row->fileVersion > 2) {
            continue;
        }
        SCOPED_TRACE(std::string(row->key));
        std::string without = text;
        // The two spaces of indentation tie the match to the start of a member's line, so the
        // erasing below takes the indentation with it.
        const std::size_t at = without.find("  \"" + std::string(row->key) + "\": ");
        ASSERT_NE(at, std::string::npos);
        // Erases the whole line with its line break: from `at` up to and including the newline,
        // hence the + 1. The members before and after then follow each other as if this one had
        // not been written.
        without.erase(at, without.find('\n', at) + 1 - at);
        const DesignOrError read = designFromText(without);
        // Fatal, so that the std::get below is reached only with an error to read and doesn't
        // throw.
        ASSERT_TRUE(std::holds_alternative<DesignFileError>(read));
        EXPECT_EQ(std::get<DesignFileError>(read).message,
                  "missing field " + std::string(row->key));
    }
}

} // namespace
} // namespace stepatt::design
