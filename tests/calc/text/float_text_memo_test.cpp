// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/float_faults.h"
#include "calc/text/float_parse.h"
#include "calc/text/float_text_memo.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stepatt {
namespace {

struct Read {
    std::string text;
    std::string mark;
};

// The value of a plain parse, or nothing where it fails.
std::optional<long double> parsed(const Read& read) {
    try {
        return parseFloatTextIgnoringInexact(read.text, read.mark);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

const std::string kLong = "0." + std::string(40, '0') + "1"; // longer than the memo keeps

// Reads in order, every text written over the one before in the same buffer, as a text field
// that changes under the same view: each read must give what a parse of it gives.
const std::vector<Read> kReads = {
    {"2", "."},
    {"2", "."},
    {"3", "."},
    {"3", ","},
    {"1,5", ","},
    {"1,5", "."},
    {"1,5", ","},
    {"-0", "."},
    {"0", "."},
    {"-0", "."},
    {kLong, "."},
    {kLong, "."},
    {"2", "."},
    {"x", "."},
    {"x", "."},
    {"2", "."},
    {"1e4933", "."},
    {"2", "."},
    {"2", "\u00B7"},
    {"2\u00B75", "\u00B7"},
    {"2\u00B75", "\u00B7"},
};

TEST(FloatTextMemo, EveryReadGivesWhatAParseOfItGives) {
    FloatTextMemo memo;
    std::string buffer;
    buffer.reserve(64);
    const char* const place = buffer.data();
    for (std::size_t i = 0; i < kReads.size(); ++i) {
        buffer.assign(kReads[i].text);
        ASSERT_EQ(buffer.data(), place); // the same characters' place throughout
        const std::optional<long double> expected = parsed(kReads[i]);
        if (!expected) {
            EXPECT_THROW(memo.parseIgnoringInexact(buffer, kReads[i].mark), EConvertError) << i;
            continue;
        }
        const long double value = memo.parseIgnoringInexact(buffer, kReads[i].mark);
        EXPECT_EQ(value, *expected) << i << ": " << kReads[i].text;
        EXPECT_EQ(std::signbit(value), std::signbit(*expected)) << i << ": " << kReads[i].text;
    }
}

TEST(FloatTextMemo, AFailureCarriesTheTextOfThatRead) {
    FloatTextMemo memo;
    EXPECT_EQ(memo.parseIgnoringInexact("2", "."), 2.0L);
    try {
        memo.parseIgnoringInexact("2.", ",");
        FAIL() << "parsed";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'2.' is not a valid floating point value");
    }
}

} // namespace
} // namespace stepatt
