// SPDX-License-Identifier: GPL-3.0-or-later
// A multimeter's readings watched for parts: when a value is steady and taken, and what
// separates two parts.
#include "calc/matching/meter_watch.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace stepatt::matching {
namespace {

// The second argument is the worth of one count in ohms, the measure by which the watch judges
// whether readings agree.
MeterReading ohms(long double ohm, long double count) {
    return {ReadingKind::Resistance, ohm, count, {}};
}

// Carries infinity, as no finite value applies; with a finite number here a stream could not tell
// open probes from a part by its value.
MeterReading open() {
    return {ReadingKind::OpenCircuit, std::numeric_limits<long double>::infinity(), 0, {}};
}

MeterReading volts() {
    return {ReadingKind::OtherQuantity, 0, 0, "V DC"};
}

// The values a stream of readings gives as parts, in order.
std::vector<long double> partsTaken(const std::vector<MeterReading>& stream) {
    // One PartWatch serves the whole stream, since the row of readings and the mark that a part
    // was taken are kept in it from call to call. A new one for each reading would never become
    // steady.
    PartWatch watch;
    std::vector<long double> taken;
    for (const MeterReading& reading : stream) {
        const WatchStep step = watchReading(watch, reading);
        // Only this event yields a value. The readings that follow while the same part stays in
        // place report PartInPlace and add nothing, which is how a part is taken once.
        if (step.event == WatchEvent::PartSteady) {
            taken.push_back(step.ohm);
        }
    }
    return taken;
}

struct Stream {
    const char* what;
    std::vector<MeterReading> readings;
    std::vector<long double> taken;
    friend void PrintTo(const Stream& c, std::ostream* os) { *os << c.what; }
};

class PartStream : public ::testing::TestWithParam<Stream> {};

TEST_P(PartStream, TakesEachSteadyPartOnce) {
    EXPECT_EQ(partsTaken(GetParam().readings), GetParam().taken);
}

// Three readings in a row have to agree within one count, and their middle value is taken. In
// 4701, 4703, 4702, 4703 the first three span two counts; the last three span one, and their
// middle is 4703. In the noisy stream the first such three are 4702, 4702, 4703, which give 4702.
// After a part is taken, a new steady value is ignored until an open circuit comes, so 4990 is not
// taken. Steady readings at or just below zero are shorted probes and yield nothing.
INSTANTIATE_TEST_SUITE_P(
    Readings, PartStream,
    ::testing::Values(
        Stream{"steady: taken once however long it stays",
               {ohms(4702, 1), ohms(4702, 1), ohms(4702, 1), ohms(4702, 1), ohms(4702, 1)},
               {4702}},
        Stream{"within one count: the middle value",
               {ohms(4701, 1), ohms(4703, 1), ohms(4702, 1), ohms(4703, 1)},
               {4703}},
        Stream{"noise of two counts settles first",
               {ohms(4700, 1), ohms(4702, 1), ohms(4700, 1), ohms(4702, 1), ohms(4702, 1),
                ohms(4703, 1)},
               {4702}},
        Stream{"settling from the probes' touch",
               {ohms(8000, 1), ohms(5100, 1), ohms(4750, 1), ohms(4702, 1), ohms(4702, 1),
                ohms(4702, 1)},
               {4702}},
        Stream{"an open circuit separates two parts of one value",
               {ohms(4702, 1), ohms(4702, 1), ohms(4702, 1), open(), ohms(4702, 1), ohms(4702, 1),
                ohms(4702, 1)},
               {4702, 4702}},
        Stream{"no open circuit: the next part is not taken",
               {ohms(4702, 1), ohms(4702, 1), ohms(4702, 1), ohms(4990, 1), ohms(4990, 1),
                ohms(4990, 1)},
               {4702}},
        Stream{"the range changes within the count of the coarser",
               {ohms(999.9L, 0.1L), ohms(1000, 1), ohms(1000, 1)},
               {1000}},
        Stream{"another quantity breaks the row",
               {ohms(4702, 1), ohms(4702, 1), volts(), ohms(4702, 1), ohms(4702, 1), ohms(4702, 1)},
               {4702}},
        Stream{"shorted probes are no part",
               {ohms(0, 0.01L), ohms(0, 0.01L), ohms(0, 0.01L), ohms(-0.01L, 0.01L)},
               {}},
        Stream{"open circuits alone", {open(), open(), open()}, {}}));

// The calls build on one another and cannot be reordered: two equal readings are still settling,
// the third makes the part steady, and the fourth finds it already taken.
TEST(PartWatch, SaysWhatEachReadingIs) {
    PartWatch watch;
    EXPECT_EQ(watchReading(watch, volts()).event, WatchEvent::OtherQuantity);
    EXPECT_EQ(watchReading(watch, ohms(100, 0.1L)).event, WatchEvent::Settling);
    EXPECT_EQ(watchReading(watch, ohms(100, 0.1L)).event, WatchEvent::Settling);
    EXPECT_EQ(watchReading(watch, ohms(100, 0.1L)).event, WatchEvent::PartSteady);
    EXPECT_EQ(watchReading(watch, ohms(100, 0.1L)).event, WatchEvent::PartInPlace);
    EXPECT_EQ(watchReading(watch, open()).event, WatchEvent::OpenCircuit);
    // The open circuit clears the mark, which lets the next part be taken even if it has the same
    // value.
    EXPECT_FALSE(watch.partTaken);
}

} // namespace
} // namespace stepatt::matching
