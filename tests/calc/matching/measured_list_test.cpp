// SPDX-License-Identifier: GPL-3.0-or-later
// The list of measured parts: what it reads from a file, a paste or a typed line, and every
// broken text and file it refuses, with the line named.
#include "calc/matching/measured_list.h"
#include "tests/support/scratch_folder.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace stepatt::matching {
namespace {

// Gives "" for a list that was read, so a test that asserts errorOf(read) is "" prints the
// refusal's own message when it fails. That check has to come before partsOf, which needs the list
// to be there.
std::string errorOf(const MeasuredListOrError& read) {
    const auto* error = std::get_if<MeasuredListError>(&read);
    return error ? error->message : "";
}

// std::get throws std::bad_variant_access if the read was refused. The reference points into the
// argument, so a temporary may be passed only where the result is used up within the same
// expression, as with size() in RefusesMorePartsThanAListMayHold.
const std::vector<MeasuredPart>& partsOf(const MeasuredListOrError& read) {
    return std::get<std::vector<MeasuredPart>>(read);
}

struct GoodText {
    const char* what;
    std::string text;
    // The decimal mark given to the parser. It also bears on the separator: with "," as the mark,
    // a comma belongs to a number and fields are split at semicolons or tabs.
    std::string mark;
    std::vector<MeasuredPart> parts;
    // GoogleTest finds this by argument-dependent lookup and names a failing case by its
    // description. Without it the parameter would be dumped as raw bytes.
    friend void PrintTo(const GoodText& c, std::ostream* os) { *os << c.what; }
};

class MeasuredText : public ::testing::TestWithParam<GoodText> {};

// The error is asserted first: a refused text ends the test there with its message, before partsOf
// could throw.
TEST_P(MeasuredText, ReadsEveryPartWithItsLine) {
    const MeasuredListOrError read = parseMeasuredText(GetParam().text, GetParam().mark);
    ASSERT_EQ(errorOf(read), "");
    EXPECT_EQ(partsOf(read), GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MeasuredText,
    ::testing::Values(
        GoodText{"a CSV file with a header",
                 "nominal,measured,label\n4k7,4712,bag 3\n4.7k,4.689k\n",
                 ".",
                 {{4700, 4712, "bag 3", 2}, {4700, 4689, "", 3}}},
        GoodText{"no header", "10k,9.98k,A\n", ".", {{10000, 9980, "A", 1}}},
        GoodText{"a spreadsheet's paste: tabs, CRLF, spaces",
                 "Nominal\tMeasured\r\n 4k7 \t 4712 Ω \t strip 2 \r\n",
                 ".",
                 {{4700, 4712, "strip 2", 2}}},
        GoodText{"the locale's comma: semicolons between the fields",
                 "4,7k;4,712 kΩ;bag 1\n1M;1,002M\n",
                 ",",
                 {{4700, 4712, "bag 1", 1}, {1e6L, 1.002e6L, "", 2}}},
        GoodText{"a comma mark with tabs", "4,7k\t4712,5\n", ",", {{4700, 4712.5L, "", 1}}},
        GoodText{"blank lines, a byte order mark, a last line without its end",
                 "\xEF\xBB\xBFnominal,measured\n\n4k7,4712\n  \n1k,1001",
                 ".",
                 {{4700, 4712, "", 3}, {1000, 1001, "", 5}}},
        GoodText{"a quoted label with the separator and a quote",
                 "4k7,4712,\"bag 3, \"\"red\"\"\"\n",
                 ".",
                 {{4700, 4712, "bag 3, \"red\"", 1}}},
        GoodText{"semicolons with a point", "4k7;4712;x\n", ".", {{4700, 4712, "x", 1}}},
        GoodText{"IEC 60062's code",
                 "49R9,49R87,bag 1\n0R1,R1003\n1M2,1M198\n",
                 ".",
                 {{49.9L, 49.87L, "bag 1", 1}, {0.1L, 0.1003L, "", 2}, {1.2e6L, 1.198e6L, "", 3}}},
        // Each ill-formed part one U+FFFD, as JSON and a saved design hold it; the
        // controls that are characters are kept, to be escaped where the label is shown.
        GoodText{"a label in Latin-1 and a cut character",
                 "4k7,4712,R\xE9sistance \xE2\x82\n",
                 ".",
                 {{4700, 4712, "R\xEF\xBF\xBDsistance \xEF\xBF\xBD", 1}}},
        GoodText{"a C1 control and an override",
                 "4k7,4712,\xC2\x9B"
                 "2J \xE2\x80\xAE"
                 "cba\n",
                 ".",
                 {{4700, 4712,
                   "\xC2\x9B"
                   "2J \xE2\x80\xAE"
                   "cba",
                   1}}},
        GoodText{"old Mac line ends",
                 "1k,1001\r2k,2002\r",
                 ".",
                 {{1000, 1001, "", 1}, {2000, 2002, "", 2}}}));

struct BrokenText {
    const char* what;
    std::string text;
    std::string mark;
    // The whole message, compared for equality, so any change of wording in the parser has to be
    // made here too. It must not be empty: "" is what errorOf gives for a text that was accepted.
    std::string message;
    friend void PrintTo(const BrokenText& c, std::ostream* os) { *os << c.what; }
};

class BrokenMeasuredText : public ::testing::TestWithParam<BrokenText> {};

// One comparison covers both the refusal and its words, since an accepted text yields "" and
// matches no message in the table.
TEST_P(BrokenMeasuredText, IsRefusedNamingTheLine) {
    EXPECT_EQ(errorOf(parseMeasuredText(GetParam().text, GetParam().mark)), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BrokenMeasuredText,
    ::testing::Values(
        BrokenText{"empty", "", ".", "no measured parts: the list is empty"},
        BrokenText{"blank", " \r\n\t\n\n", ".", "no measured parts: the list is empty"},
        BrokenText{"a header alone", "nominal,measured,label\n", ".",
                   "no measured parts: the list is empty"},
        BrokenText{"a nominal that is not a resistance", "nominal,measured\n4k7,4712\n4x7,4700\n",
                   ".",
                   "line 3: the nominal value \"4x7\" is not a resistance (470, 4.7k, 4k7, 1M)"},
        BrokenText{"two points", "4k7,4..7k\n", ".",
                   "line 1: the measured value \"4..7k\" is not a resistance (470, 4.7k, 4k7, 1M)"},
        BrokenText{"a measured value of text", "4k7,open\n", ".",
                   "line 1: the measured value \"open\" is not a resistance (470, 4.7k, 4k7, 1M)"},
        BrokenText{"zero", "4k7,0\n", ".",
                   "line 1: the measured value \"0\" is not a resistance above 0 Ω"},
        BrokenText{"negative", "-4k7,4700\n", ".",
                   "line 1: the nominal value \"-4k7\" is not a resistance (470, 4.7k, 4k7, 1M)"},
        BrokenText{"too large", "4k7,1e5000\n", ".",
                   "line 1: the measured value \"1e5000\" is not a resistance (470, 4.7k, 4k7, "
                   "1M)"},
        BrokenText{"one field", "4k7,4712\n4k7\n", ".",
                   "line 2: no measured value; a line holds the nominal value, the measured value "
                   "and a label if any"},
        BrokenText{"truncated after the separator", "4k7,4712\n4k7,", ".",
                   "line 2: no measured value; a line holds the nominal value, the measured value "
                   "and a label if any"},
        BrokenText{"truncated in a quote", "4k7,4712,\"bag", ".", "line 1: a quote is not closed"},
        BrokenText{"four fields", "4k7,4712,bag,3\n", ".",
                   "line 1: 4 fields; a line holds the nominal value, the measured value and a "
                   "label if any"},
        BrokenText{"a comma between fields with a comma mark", "4,7k,4712\n", ",",
                   "line 1: no measured value; a line holds the nominal value, the measured value "
                   "and a label if any"},
        BrokenText{"binary",
                   std::string("\x7F"
                               "ELF\x02\x01\x01\0\0\0",
                               10),
                   ".", "line 1: a control character (0x7F): this is not a list of measured parts"},
        BrokenText{"a zero byte in a later line",
                   std::string("4k7,4712\n4k7,47\0"
                               "12\n",
                               16),
                   ".", "line 2: a control character (0x00): this is not a list of measured parts"},
        BrokenText{"a control character in the header", "nominal\x1b[31m,measured\n", ".",
                   "line 1: a control character (0x1B): this is not a list of measured parts"},
        BrokenText{"a label longer than a label may be",
                   "4k7,4712," + std::string(kMaxLabelBytes, 'x') + "\n4k7,4712,\"" +
                       std::string(kMaxLabelBytes - 1, 'x') + "é\"\n",
                   ".", "line 2: the label is 129 bytes, more than the 128 a label may have"},
        // Counted as it is kept: each byte outside UTF-8 a U+FFFD of three.
        BrokenText{"a label longer once made UTF-8",
                   "4k7,4712," + std::string(kMaxLabelBytes - 2, 'x') + "\xE9\n", ".",
                   "line 1: the label is 129 bytes, more than the 128 a label may have"},
        BrokenText{"a long field, quoted short and safe", "4k7," + std::string(100, 'x') + "\n",
                   ".",
                   "line 1: the measured value \"" + std::string(40, 'x') +
                       "...\" is not "
                       "a resistance (470, 4.7k, 4k7, 1M)"}));

// Checks both sides of the limit with one text: one part too many is refused at the line that
// exceeds it, and the same text without its last line is read whole.
TEST(MeasuredText, RefusesMorePartsThanAListMayHold) {
    std::string text;
    for (std::size_t i = 0; i <= kMaxMeasuredParts; ++i) {
        text += "1k,1k\n";
    }
    EXPECT_EQ(errorOf(parseMeasuredText(text, ".")),
              "line 100001: more than the 100000 parts a list may hold");
    // Takes off exactly one line, as "1k,1k" and its line feed are 6 bytes. The number must follow
    // any change to the text added in the loop.
    text.resize(text.size() - 6);
    EXPECT_EQ(partsOf(parseMeasuredText(text, ".")).size(), kMaxMeasuredParts);
}

TEST(MeasuredLine, ReadsAPartAsTypedInATableRow) {
    // The caller supplies the separator and the line number. Here a single line is parsed as
    // number 7, and that 7 comes back in the part, or in the error's line field when the row is
    // wrong.
    const MeasuredPartOrError typed = parseMeasuredLine("4,7k\t4,71k\tbag 1", '\t', ",", 7);
    ASSERT_TRUE(std::holds_alternative<MeasuredPart>(typed));
    EXPECT_EQ(std::get<MeasuredPart>(typed), (MeasuredPart{4700, 4710, "bag 1", 7}));
    // The tab is there but nothing follows it, so the measured value is empty and the row is
    // refused just as one without a second field would be.
    const MeasuredPartOrError wrong = parseMeasuredLine("4k7\t", '\t', ".", 7);
    ASSERT_TRUE(std::holds_alternative<MeasuredListError>(wrong));
    EXPECT_EQ(std::get<MeasuredListError>(wrong).line, 7);
}

// A tab in the line wins over a comma, and a semicolon is taken where there is one. The last case
// has neither: its comma is the decimal mark, so the answer is the semicolon and not the comma.
TEST(MeasuredLine, SeparatorFollowsTheLineAndTheMark) {
    EXPECT_EQ(fieldSeparator("4k7,4712\tbag", "."), '\t');
    EXPECT_EQ(fieldSeparator("4k7;4712", "."), ';');
    EXPECT_EQ(fieldSeparator("4k7,4712", "."), ',');
    EXPECT_EQ(fieldSeparator("4,7k 4712", ","), ';');
}

// In a comma locale a list reads in the comma; one written with points and split at commas (a
// CSV file of a program in English) in the point; one that reads in neither is refused in the
// local mark's words.
TEST(LocalMeasuredText, ReadsInTheLocalMarkOrElseInThePoint) {
    // With the mark ",", the text "4700,4712" is a single field at first, as only a semicolon or
    // tab would split it. Read again with the point it splits at the comma into 4700 and 4712. In
    // "4.7k;4712,5" the semicolon splits the fields and each number bears its own mark, giving
    // 4700 and 4712.5.
    const struct {
        const char* text;
        const char* mark;
        std::vector<MeasuredPart> parts;
        // Empty when the text must be read, otherwise the start of the expected message; parts is
        // left empty in that case and not looked at.
        const char* error;
    } cases[] = {
        {"4,7k;4712,5\n", ",", {{4700, 4712.5L, "", 1}}, ""},
        {"4,7k\t4712,5\n", ",", {{4700, 4712.5L, "", 1}}, ""},
        {"4.7k,4712.5,bag 1\n", ",", {{4700, 4712.5L, "bag 1", 1}}, ""},
        {"4700,4712\n", ",", {{4700, 4712, "", 1}}, ""},
        {"4k7,4712\n", ".", {{4700, 4712, "", 1}}, ""},
        {"4.7k;4712,5\n", ",", {{4700, 4712.5L, "", 1}}, ""},
        {"4,7k,4712,x\n", ".", {}, "line 1: 4 fields;"},
        {"4k7;4k7x\n", ",", {}, "line 1: the measured value \"4k7x\" is not a resistance"},
        {"", ",", {}, "no measured parts: the list is empty"},
    };
    for (const auto& c : cases) {
        const MeasuredListOrError read = parseLocalMeasuredText(c.text, c.mark);
        if (*c.error == '\0') {
            // A failed ASSERT leaves the whole test, so the cases after it do not run; the text
            // streamed in tells which one it was.
            ASSERT_EQ(errorOf(read), "") << c.text;
            EXPECT_EQ(partsOf(read), c.parts) << c.text;
        } else {
            // Only the beginning is compared, enough to tell which reading's refusal was reported;
            // the full wording is held by BrokenMeasuredText. A text wrongly accepted fails too,
            // because "" does not start with a non-empty prefix.
            EXPECT_TRUE(errorOf(read).starts_with(c.error)) << c.text << ": " << errorOf(read);
        }
    }
}

// GoogleTest builds a new fixture object for each test, so every test has a ScratchFolder object
// of its own.
class MeasuredFile : public ::testing::Test {
protected:
    // Returns the path of the file, so that a call can stand directly as the argument of the
    // reader under test.
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        return m_scratch.write(name, text);
    }
    // The prefix that errors about a file carry: its full path, a colon and a space, ahead of the
    // message the text alone would give.
    std::string at(const std::string& name) const { return (m_folder / name).string() + ": "; }

    // Must stay declared before m_folder. Members are initialised in the order of declaration, and
    // m_folder is a reference obtained from this object.
    stepatt::test::ScratchFolder m_scratch{"stepatt-measured-test-"};
    const std::filesystem::path& m_folder = m_scratch.path();
};

// The path is named in errors only: a good file gives the same parts, with the same line numbers,
// as its text would.
TEST_F(MeasuredFile, ReadsAList) {
    const MeasuredListOrError read = readMeasuredFile(write("a.csv", "4k7,4712,bag 1\n"), ".");
    ASSERT_EQ(errorOf(read), "");
    EXPECT_EQ(partsOf(read), (std::vector<MeasuredPart>{{4700, 4712, "bag 1", 1}}));
}

TEST_F(MeasuredFile, BrokenFilesAreRefusedWithThePathAndTheLine) {
    // One byte over the limit, 4194304 + 1 = 4194305. The expected message speaks of the size and
    // names no line, so the size has to be judged ahead of the content, which is one endless
    // number.
    const std::string huge(kMaxMeasuredFileBytes + 1, '1');
    const struct {
        // Used twice: as the name of the file written and, through at(), as the path the message
        // has to begin with.
        std::string name;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty.csv", "", "no measured parts: the list is empty"},
        {"truncated.csv", "nominal,measured\n4k7,4712\n4k7,",
         "line 3: no measured value; a line "
         "holds the nominal value, the "
         "measured value and a label if any"},
        {"binary.csv", std::string("PK\x03\x04\x14\0\0\0", 8),
         "line 1: a control character (0x03): this is not a list of measured parts"},
        {"huge.csv", huge,
         "the file is 4194305 bytes, more than the 4194304 bytes a list of measured parts may "
         "have"},
    };
    for (const auto& c : cases) {
        // The file is written while the arguments are evaluated. at() only builds the path and
        // does not need the file to exist, so the order in which the two sides are evaluated does
        // not matter.
        EXPECT_EQ(errorOf(readMeasuredFile(write(c.name, c.text), ".")), at(c.name) + c.message)
            << c.name;
    }
    // This file is never written. The words after the path are the system's own text for ENOENT,
    // not the parser's.
    EXPECT_EQ(errorOf(readMeasuredFile(m_folder / "missing.csv", ".")),
              at("missing.csv") + "No such file or directory");
    EXPECT_EQ(errorOf(readMeasuredFile(m_folder, ".")),
              m_folder.string() + ": a folder, not a file");
    // Reading /dev/zero never reaches an end, so it has to be refused by its type before its
    // content is read; a reader that went on to the end would hang the test.
    EXPECT_EQ(errorOf(readMeasuredFile("/dev/zero", ".")), "/dev/zero: a device, not a file");
}

TEST_F(MeasuredFile, ALocalListFileReadsInEitherMarkAndNamesItsPath) {
    const MeasuredListOrError read =
        readLocalMeasuredFile(write("en.csv", "nominal,measured\n4.7k,4712.5\n"), ",");
    ASSERT_EQ(errorOf(read), "");
    EXPECT_EQ(partsOf(read), (std::vector<MeasuredPart>{{4700, 4712.5L, "", 2}}));
    EXPECT_EQ(errorOf(readLocalMeasuredFile(write("bad.csv", "4k7;x\n"), ",")),
              at("bad.csv") + "line 1: the measured value \"x\" is not a resistance (470, 4.7k, "
                              "4k7, 1M)");
    // What is no regular file is refused in the same words as by readMeasuredFile, whatever the
    // mark.
    EXPECT_EQ(errorOf(readLocalMeasuredFile(m_folder, ",")),
              m_folder.string() + ": a folder, not a file");
}

// Opening a FIFO for reading normally blocks until something opens it for writing, and here
// nothing does. The call therefore runs on another thread, where the test can give up on it after
// 10 seconds.
TEST_F(MeasuredFile, AFifoIsRefusedWithoutWaitingForAWriter) {
    const std::filesystem::path fifo = m_folder / "parts.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // std::launch::async forces a thread of its own; a deferred call would run only at get() and
    // wait_for would never report ready. The lambda holds fifo by reference, which is sound
    // because fifo is declared earlier and so outlives the future.
    auto read = std::async(std::launch::async, [&] { return readMeasuredFile(fifo, "."); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Lets the blocked reader go before the test fails.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        FAIL() << "the reader waits on a FIFO";
    }
    EXPECT_EQ(errorOf(read.get()), at("parts.fifo") + "a FIFO, not a file");
}

} // namespace
} // namespace stepatt::matching
