// SPDX-License-Identifier: GPL-3.0-or-later
// The design file with its matching: written as version 3 only with a matching, read back to
// the last bit, and refused whole for a matching that breaks a rule or does not fit the design.
#include "calc/design/design_analysis.h"
#include "calc/design/design_file.h"
#include "calc/design/design_limits.h"
#include "calc/matching/matching.h"
#include "calc/matching/matching_file.h"
#include "matching_fixtures.h"
#include "tests/support/same_bits.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace stepatt::matching {
namespace {

// Writes designs with their matching to text, reads them back, and compares values, bits and text.
// The refusal tests start from one small matched design and spoil it either as values before
// writing or as finished text, then check the reader's message. Further tests ask for a text to
// save, from the largest design down to ones that must be refused, and go through a file on disk.
// Each test makes its designs anew, and the batches are drawn from fixed seeds, so the part counts
// and indices quoted in the expected messages hold on every run.
design::Design toleratedDesign() {
    design::Design design;
    design.law = design::EqualSteps{6, 3};
    design.tolerancePercent = 1;
    return design;
}

// A batch of two parts a resistor, matched to the design in `channels`, its last bits set.
MatchedDesign matchedDesign(int channels = 2) {
    MatchedDesign matched{toleratedDesign(), {}};
    const design::DesignAnalysis analysis = design::analyseDesign(matched.design);
    // With two channels, three parts are drawn for each of the 6 resistors, 18 in all: 12 are
    // assigned and 6 stay over. The expected messages below quote these figures ("holds 18 parts",
    // index 5 as the last of a channel), so a change of the steps or of the batch changes them
    // too. The parts stray by at most 0.4 %, well within the design's 1 %.
    std::vector<MeasuredPart> parts =
        test::measuredBatch(*analysis.worked.network, channels + 1, 0.004L, 7);
    // One step of long double towards zero gives a value that rounded decimal text would lose, so
    // a writer with too few digits fails the comparison.
    parts[0].measuredOhm = std::nextafter(parts[0].measuredOhm, 0.0L);
    // The label mixes a quote, a comma, letters outside ASCII and a tab, so it comes back whole
    // only if escaping and UTF-8 both work; the empty one below must return as empty text.
    parts[1].label = "strip \"B\", 4,7 kΩ ‰\tback";
    parts[2].label = "";
    // The 0.01 is the design's 1 % as a fraction. The two must agree, because on reading the
    // assigned parts are judged by the tolerance in the design.
    const MatchSettings settings{channels, 0.01L, "."};
    const MatchingOrError made =
        matchParts(*analysis.worked.network, analysis.worked.surroundings, parts, settings);
    // Had the matching failed, std::get would throw and the test using this design would fail
    // here, not go on without an assignment.
    matched.matching = {parts, channels, std::get<Matching>(made).assignment};
    return matched;
}

// A refusal is recorded as a failure with the reader's message, but the test goes on: the caller
// gets an empty MatchedDesign, so its own comparison usually fails as well.
MatchedDesign readBack(const std::string& text) {
    MatchedDesignOrError read = matchedDesignFromText(text);
    if (const auto* error = std::get_if<design::DesignFileError>(&read)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<MatchedDesign>(std::move(read));
}

using stepatt::test::sameBits;

TEST(MatchingFile, KeepsPartsChannelsAndAssignmentToTheLastBit) {
    // These are the two channel counts a file accepts. matchParts also takes 3, which the row
    // ChannelsThree shows to be refused on reading.
    for (const int channels : {2, 4}) {
        const MatchedDesign saved = matchedDesign(channels);
        const std::string text = matchedDesignToText(saved);
        EXPECT_NE(text.find("\"version\": 3,"), std::string::npos);
        const MatchedDesign read = readBack(text);
        EXPECT_EQ(read, saved) << text;
        for (std::size_t i = 0; i < saved.matching.parts.size(); ++i) {
            EXPECT_TRUE(
                sameBits(read.matching.parts[i].measuredOhm, saved.matching.parts[i].measuredOhm));
        }
        // Writing what was read must give the same text again, so opening and saving a file leaves
        // it unchanged.
        EXPECT_EQ(matchedDesignToText(read), text);
    }
}

TEST(MatchingFile, KeepsAListWithoutAnAssignment) {
    MatchedDesign saved = matchedDesign();
    // A measured list is worth keeping before it is matched: the parts stay, and the assignment is
    // written as null, not left out, since a missing field is refused.
    saved.matching.assignment.reset();
    const std::string text = matchedDesignToText(saved);
    EXPECT_NE(text.find("\"assignment\": null"), std::string::npos);
    EXPECT_EQ(readBack(text), saved);

    // Four channels with no parts still differ from no matching at all; the 4 must come back.
    MatchedDesign channelsOnly{toleratedDesign(), {{}, 4, std::nullopt}};
    EXPECT_EQ(readBack(matchedDesignToText(channelsOnly)), channelsOnly);
}

TEST(MatchingFile, WritesADesignWithoutMatchingAsBefore) {
    design::Design ladder = toleratedDesign();
    ladder.kind = "ladder";
    ladder.parameters.set(network::kImpedanceParameter, 10000);
    // The loop variable hides the namespace of the same name, yet design::designToText still
    // resolves, because a name before :: is looked up among namespaces and types only.
    for (const design::Design& design : {toleratedDesign(), ladder}) {
        const MatchedDesign plain{design, {}};
        // The text must equal that of the design's own writer byte for byte, and such a text must
        // read back with an empty matching.
        EXPECT_EQ(matchedDesignToText(plain), design::designToText(design));
        EXPECT_EQ(readBack(design::designToText(design)), plain);
    }
}

TEST(MatchingFile, TheDesignAloneReadsFromVersion3) {
    const MatchedDesign saved = matchedDesign();
    const design::DesignOrError read = design::designFromText(matchedDesignToText(saved));
    ASSERT_TRUE(std::holds_alternative<design::Design>(read));
    EXPECT_EQ(std::get<design::Design>(read), saved.design);
}

// A file whose matching is changed by `change` from that of matchedDesign().
struct BrokenMatching {
    const char* name;
    // Works on the plain saved form, where the assignment is one list of indices for each channel.
    // That form can hold a missing channel or lists of unequal length.
    std::function<void(design::SavedMatching&)> change;
    std::string message; // the start of the reader's message
};

std::string brokenText(const BrokenMatching& row) {
    const MatchedDesign matched = matchedDesign();
    // The file is put together by hand and written by designFileText, which lets the broken values
    // through to the text, so that it is the reader that meets them.
    design::DesignFile file{matched.design, design::SavedMatching{}};
    design::SavedMatching& saved = *file.matching;
    saved.channels = matched.matching.channels;
    for (const MeasuredPart& part : matched.matching.parts) {
        // The part's line is left behind; the saved form takes only the two values and the label.
        saved.parts.push_back({part.nominalOhm, part.measuredOhm, part.label});
    }
    const Assignment& assignment = *matched.matching.assignment;
    // Two empty channels, as matchedDesign() matches two by default; the loops below fill them in
    // the order of the resistors.
    saved.assignment.emplace(2);
    for (int channel = 0; channel < 2; ++channel) {
        for (std::size_t part = 0; part < assignment.partCount; ++part) {
            saved.assignment->at(channel).push_back(assignment.at(channel, part));
        }
    }
    // The change comes last, when parts and assignment are filled in, since rows index into both.
    row.change(saved);
    return design::designFileText(file);
}

// Two resistors of the design of different values: the first and the last.
void swapValues(design::SavedMatching& saved) {
    // Each index is still in range and used once, so only the check of the part's nominal value
    // against its resistor can refuse the result.
    std::vector<std::size_t>& channel = saved.assignment->at(0);
    std::swap(channel.front(), channel.back());
}

class MatchingFileBroken : public testing::TestWithParam<BrokenMatching> {};

TEST_P(MatchingFileBroken, IsRefusedWithWhatIsWrong) {
    const MatchedDesignOrError read = matchedDesignFromText(brokenText(GetParam()));
    // Stops the test if the text was accepted, since std::get on the next line would then throw.
    ASSERT_TRUE(std::holds_alternative<design::DesignFileError>(read));
    // Only the start is compared, because some messages go on with a line or part number that
    // depends on the drawn batch. substr cuts at the end of a shorter message, which then simply
    // differs.
    EXPECT_EQ(std::get<design::DesignFileError>(read).message.substr(0, GetParam().message.size()),
              GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MatchingFileBroken,
    testing::Values(
        BrokenMatching{"ChannelsThree", [](auto& m) { m.channels = 3; },
                       "matching.channels is 3; it must be 2 or 4"},
        BrokenMatching{"MeasuredZero", [](auto& m) { m.parts[1].measuredOhm = 0; },
                       "matching.parts[1].measured_ohm is 0; it must be above 0"},
        BrokenMatching{"NominalNegative", [](auto& m) { m.parts[0].nominalOhm = -4700; },
                       "matching.parts[0].nominal_ohm is -4700; it must be above 0"},
        BrokenMatching{"LabelWithAControlCharacter", [](auto& m) { m.parts[2].label = "a\x07"; },
                       "matching.parts[2].label holds a control character"},
        BrokenMatching{"IndexOutOfRange",
                       [](auto& m) { m.assignment->at(1).back() = m.parts.size(); },
                       "matching.assignment[1][5] is 18, and matching.parts holds 18 parts"},
        BrokenMatching{"PartUsedTwice",
                       [](auto& m) { m.assignment->at(1)[0] = m.assignment->at(0)[0]; },
                       "matching.assignment[1][0] is part "},
        BrokenMatching{"ChannelMissing", [](auto& m) { m.assignment->pop_back(); },
                       "matching.assignment holds 1 channels; matching.channels is 2"},
        BrokenMatching{"ChannelsOfUnequalLength", [](auto& m) { m.assignment->at(1).pop_back(); },
                       "matching.assignment[1] holds 5 parts, matching.assignment[0] 6"},
        BrokenMatching{"TooFewResistors",
                       [](auto& m) {
                           // Every channel loses its last part, so the lengths stay equal at 5 and
                           // the check for unequal channels passes; what refuses the file is the
                           // count of 6 resistors in the design.
                           for (auto& channel : *m.assignment) {
                               channel.pop_back();
                           }
                       },
                       "matching.assignment: the assignment does not fit the list: it is not one "
                       "of 6 parts in 2 channels"},
        BrokenMatching{"NominalOfAnotherResistor", swapValues,
                       "matching.assignment: the assignment does not fit the list: line "},
        BrokenMatching{"AssignedPartOutOfTolerance",
                       [](auto& m) { m.parts[m.assignment->at(0)[2]].measuredOhm *= 1.5L; },
                       "matching.assignment: the assignment does not fit the list: line "}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of text a writer never gives.
struct BrokenText {
    const char* name;
    // Replaced once, at its first occurrence: "label" stands in every part, but only that of
    // parts[0] changes. Rows that change a value's type move the old value to a field "x", so the
    // text stays valid JSON and the message is about the type.
    std::string from;
    std::string to;
    // The whole message, not just its start as in BrokenMatching.
    std::string message;
};

class MatchingFileBrokenText : public testing::TestWithParam<BrokenText> {};

TEST_P(MatchingFileBrokenText, IsRefusedWithWhatIsWrong) {
    std::string text = matchedDesignToText(matchedDesign());
    const std::size_t at = text.find(GetParam().from);
    // A row whose text is no longer found fails here; otherwise a change of the writer's layout
    // would leave the file unbroken.
    ASSERT_NE(at, std::string::npos) << GetParam().from;
    text.replace(at, GetParam().from.size(), GetParam().to);
    const MatchedDesignOrError read = matchedDesignFromText(text);
    ASSERT_TRUE(std::holds_alternative<design::DesignFileError>(read));
    EXPECT_EQ(std::get<design::DesignFileError>(read).message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MatchingFileBrokenText,
    testing::Values(
        BrokenText{"MatchingMissing", "\"matching\"", "\"matchin\"", "missing field matching"},
        BrokenText{"MatchingNotAnObject", "\"matching\": {", "\"matching\": 1, \"x\": {",
                   "matching must be an object, not 1"},
        BrokenText{"ChannelsAsText", "\"channels\": 2", "\"channels\": \"2\"",
                   "matching.channels is \"2\"; it must be 2 or 4"},
        BrokenText{"ChannelsAsDecimal", "\"channels\": 2", "\"channels\": 2.0",
                   "matching.channels is 2 written with a point or an exponent; a whole number "
                   "is written in digits alone"},
        BrokenText{"PartsMissing", "\"parts\"", "\"part\"", "missing field matching.parts"},
        BrokenText{"PartsNotAnArray", "\"parts\": [", "\"parts\": {}, \"x\": [",
                   "matching.parts must be an array of parts, not an object"},
        BrokenText{"PartNotAnObject", "\"parts\": [\n      {", "\"parts\": [\n      4700, {",
                   "matching.parts[0] must be an object, not 4700"},
        BrokenText{"LabelMissing", "\"label\"", "\"labels\"",
                   "missing field matching.parts[0].label"},
        BrokenText{"LabelNotText", "\"label\": \"bag 1\"", "\"label\": 1",
                   "matching.parts[0].label must be a string, not 1"},
        BrokenText{"AssignmentMissing", "\"assignment\"", "\"assign\"",
                   "missing field matching.assignment"},
        BrokenText{"AssignmentNotAnArray", "\"assignment\": [",
                   "\"assignment\": \"none\", \"x\": [",
                   "matching.assignment must be null or an array of channels, not \"none\""},
        BrokenText{"IndexNegative", "\"assignment\": [[", "\"assignment\": [[-1, ",
                   "matching.assignment[0][0] must be the index of a part (a whole number from "
                   "0), not -1"},
        BrokenText{"IndexDecimal", "\"assignment\": [[", "\"assignment\": [[1.0, ",
                   "matching.assignment[0][0] is 1 written with a point or an exponent; a whole "
                   "number is written in digits alone"}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest network (a ladder of the most positions, with its mute), matched in four channels
// out of as many parts as a list may hold; those not assigned have the longest measured values a
// file writes, and every label is as long as a list lets it be, of bytes that JSON escapes.
MatchedDesign largestMatchedDesign(const std::string& label) {
    MatchedDesign largest;
    design::Design& design = largest.design;
    design.kind = "ladder";
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.law = design::EqualSteps{int(design::kDesignLimits.positions.highest), 0.05L};
    design.parameters.set(network::kMuteParameter, true);
    design.tolerancePercent = 1;
    const design::DesignAnalysis analysis = design::analyseDesign(design);
    EXPECT_TRUE(analysis.complete()) << analysis.failure();
    constexpr int kChannels = kMaxChannels;
    std::vector<MeasuredPart> parts =
        test::measuredBatch(*analysis.worked.network, kChannels, 0.004L, 3);
    // The batch holds kChannels parts for each resistor, so the division is exact.
    Assignment assignment{kChannels, parts.size() / kChannels, {}};
    for (int channel = 0; channel < kChannels; ++channel) {
        for (std::size_t resistor = 0; resistor < assignment.partCount; ++resistor) {
            // The parts of one resistor lie side by side in the batch, so each channel takes its
            // own one of every group: with four channels, channel 1 takes part 2 * 4 + 1 = 9 for
            // resistor 2. No part is used twice and each has its resistor's value.
            assignment.measured.push_back(resistor * kChannels + std::size_t(channel));
        }
    }
    // Taken before the list grows, so the filling parts below repeat the nominal values of the
    // assigned ones in turn.
    const std::size_t assigned = parts.size();
    // Far below the range of double, so this needs a long double with a wider exponent. The value
    // is above 0, as the reader demands, and its distance from the nominal does not matter because
    // these parts are not assigned.
    long double measured = 1.2345678901234567891e-4900L;
    while (parts.size() < kMaxMeasuredParts) {
        measured = std::nextafter(measured, 1.0L);
        parts.push_back({parts[parts.size() % assigned].nominalOhm, measured, {}, 0});
    }
    for (MeasuredPart& part : parts) {
        part.label = label;
    }
    largest.matching = {std::move(parts), kChannels, std::move(assignment)};
    return largest;
}

// Whatever the designer can make is saved within the reader's limits and opens again as it was:
// the largest design with the most parts, the labels escaped ("\"", "\\", "\t") or, bytes
// outside UTF-8, written as U+FFFD, which a file keeps in three bytes for every one.
TEST(MatchingFile, TheLargestDesignWithTheMostPartsSavesAndOpensAgain) {
    std::string escaped;
    while (escaped.size() < kMaxLabelBytes) {
        // Adds one byte at a time, quote, backslash and tab in turn, so the label ends at exactly
        // kMaxLabelBytes.
        escaped += std::string("\"\\\t").substr(escaped.size() % 3, 1);
    }
    const MatchedDesign largest = largestMatchedDesign(escaped);
    // Guards the test itself: if the limits or the ladder shrank, it would no longer try a large
    // design.
    ASSERT_GE(largest.matching.assignment->partCount, 2000U);
    const SavedTextOrError saved = savableDesignText(largest);
    ASSERT_TRUE(std::holds_alternative<std::string>(saved))
        << std::get<design::DesignFileError>(saved).message;
    const std::string& text = std::get<std::string>(saved);
    EXPECT_EQ(text, matchedDesignToText(largest));
    MatchedDesign read = readBack(text);
    for (MeasuredPart& part : read.matching.parts) {
        part.line = 0;
    }
    MatchedDesign expected = largest;
    for (MeasuredPart& part : expected.matching.parts) {
        part.line = 0;
    }
    // EXPECT_EQ would print both designs in full on a failure.
    EXPECT_TRUE(read == expected);

    // Only the saving is checked here: the replaced bytes cannot come back as they were.
    const SavedTextOrError outsideUtf8 =
        savableDesignText(largestMatchedDesign(std::string(kMaxLabelBytes, '\xff')));
    ASSERT_TRUE(std::holds_alternative<std::string>(outsideUtf8))
        << std::get<design::DesignFileError>(outsideUtf8).message;
}

// A design whose file would be refused when opened is not given a text to save, with the reason.
TEST(MatchingFile, WhatWouldNotOpenAgainIsNotSaved) {
    MatchedDesign tooLarge = matchedDesign();
    // Labels of this length on a full list come to about the size limit by themselves, and the
    // field names and values around them take the file over it.
    const std::string longLabel(design::kMaxDesignFileBytes / kMaxMeasuredParts, 'x');
    while (tooLarge.matching.parts.size() < kMaxMeasuredParts) {
        tooLarge.matching.parts.push_back({4700, 4712.5L, longLabel, 0});
    }
    const SavedTextOrError large = savableDesignText(tooLarge);
    ASSERT_TRUE(std::holds_alternative<design::DesignFileError>(large));
    // The message must give the size the text really has, so it is measured, while the limit is
    // spelled out below and has to follow any change of kMaxDesignFileBytes.
    const std::string size = std::to_string(matchedDesignToText(tooLarge).size());
    EXPECT_EQ(std::get<design::DesignFileError>(large).message,
              "the file would be " + size +
                  " bytes, more than the 67108864 bytes a design file "
                  "may have");

    MatchedDesign misfit = matchedDesign();
    // This file is small enough; it is refused for its content, with the same message the reader
    // gives.
    misfit.design.tolerancePercent.reset();
    const SavedTextOrError refused = savableDesignText(misfit);
    ASSERT_TRUE(std::holds_alternative<design::DesignFileError>(refused));
    EXPECT_EQ(std::get<design::DesignFileError>(refused).message,
              "matching.assignment: the design has no tolerance, which an assignment is made with");
}

// An assignment needs a design that is designed to its end and has a tolerance.
TEST(MatchingFile, RefusesAnAssignmentTheDesignCannotTake) {
    MatchedDesign saved = matchedDesign();
    saved.design.tolerancePercent.reset();
    EXPECT_EQ(std::get<design::DesignFileError>(matchedDesignFromText(matchedDesignToText(saved)))
                  .message,
              "matching.assignment: the design has no tolerance, which an assignment is made with");
    // Without the assignment the same design and parts are accepted, so the tolerance is demanded
    // by the assignment and not by the list.
    saved.matching.assignment.reset();
    EXPECT_EQ(readBack(matchedDesignToText(saved)), saved);
}

TEST(MatchingFile, OnDiskMessagesStartWithThePath) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("matching_file_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "volume.stepatt";
    const MatchedDesign saved = matchedDesign();
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(path) << matchedDesignToText(saved);
    const MatchedDesignOrError read = readMatchedDesignFile(path);
    ASSERT_TRUE(std::holds_alternative<MatchedDesign>(read));
    EXPECT_EQ(std::get<MatchedDesign>(read), saved);

    // Opening the path again empties the file first. Only the change of this row is used;
    // brokenText reads neither the name nor the message.
    std::ofstream(path) << brokenText({"", swapValues, ""});
    const MatchedDesignOrError misfit = readMatchedDesignFile(path);
    ASSERT_TRUE(std::holds_alternative<design::DesignFileError>(misfit));
    EXPECT_TRUE(std::get<design::DesignFileError>(misfit).message.starts_with(
        path.string() + ": matching.assignment: "));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace stepatt::matching
