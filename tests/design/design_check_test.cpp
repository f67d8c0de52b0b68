// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_check.h"
#include "calc/design/extended_text.h"
#include "calc/network/relay.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace stepatt::design {
namespace {

// A design with the series chain's fields set and every other field as by default.
Design at(long double total, Law law, std::string series, long double load, long double tolerance,
          std::int64_t trials, std::uint64_t seed) {
    // The design starts from the defaults and the kind and its parameters stay as they are, so the
    // limits tried through this function are those of the default kind.
    Design d;
    // In kΩ, while the load below is in Ω: a total of 0.001 is 1 Ω and one of 10000 is 10 MΩ.
    d.totalKohm = total;
    d.law = std::move(law);
    d.series = std::move(series);
    d.loadOhm = load;
    d.tolerancePercent = tolerance;
    d.trials = trials;
    d.seed = seed;
    return d;
}

// The count is of positions, not of steps, and the first position is at 0 dB. The deepest one is
// therefore (positions - 1) * dbPerStep: 251 positions of 20 dB reach 250 * 20 = 5000 dB. Nothing
// is checked here, so that a case can build a law outside the limits.
EqualSteps uniform(int positions, long double dbPerStep) {
    return {positions, dbPerStep};
}
// The list is passed on as given, neither sorted nor checked, because several cases need it empty,
// falling or not starting at 0.
TapList taps(std::vector<long double> tapDb) {
    return {std::move(tapDb)};
}

// One change to a default design and the problem it must cause. The expected field also decides
// which way the test goes: an empty one means that the design must pass, and the message is then
// not looked at.
struct CheckCase {
    const char* what;
    // Runs on a fresh default design. It may set single fields or assign a whole new design, as
    // the kinds' cases do with ladder() and relay().
    std::function<void(Design&)> change;
    std::string field;   // empty: the design is within the limits
    std::string message; // the whole message
    // GoogleTest finds this function by the argument's type and prints the case's name with it,
    // instead of the bytes of the struct.
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.what; }
};

// The fixture holds no state; it gives the parameter type to the instantiations Limits, Kinds and
// Deepest. Their suites carry the prefix, as in "Limits/DesignCheck", and so stay apart from the
// plain TEST of the same name at the end. A filter needs "*DesignCheck.*" to run them all
// together.
class DesignCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DesignCheck, NamesTheFieldItsValueAndItsRange) {
    Design design;
    GetParam().change(design);
    // Without a second argument the messages speak of the fields by their names in the file, such
    // as law.positions.
    const std::optional<DesignProblem> problem = checkDesign(design);
    // A design within the limits has no problem to compare, so the test ends here. The message is
    // streamed only when the expectation fails, that is when there is a problem to read it from;
    // on success the empty optional is not touched.
    if (GetParam().field.empty()) {
        EXPECT_FALSE(problem) << problem->message;
        return;
    }
    // ASSERT and not EXPECT: the lines below dereference the problem, so the test has to stop here
    // if there is none.
    ASSERT_TRUE(problem);
    // The field and the entry as data; together they give the file's name of the field.
    EXPECT_EQ(fileFieldName({problem->field, problem->entry}, true), GetParam().field);
    // The text is compared whole, so any change to the wording, to a limit or to the way numbers
    // are printed shows up in the cases below.
    EXPECT_EQ(problem->message, GetParam().message);
}

// Most limits are tried from both sides: the two "every field" cases sit on the ends and must
// pass, and the cases after them step just outside one end at a time. A limit that is changed has
// to be changed in both places.
INSTANTIATE_TEST_SUITE_P(Limits, DesignCheck,
                         ::
                             testing::
                                 Values(CheckCase{"default", [](Design&) {}, "", ""},
                                        CheckCase{"every field at its lower end",
                                                  [](Design& d) {
                                                      // The tolerance has no lowest value, since 0 itself
                                                      // is refused, so a very small one stands in for its
                                                      // lower end. Two positions are the fewest a law can
                                                      // have, and 0.05 dB is both the smallest step and
                                                      // one increment.
                                                      d = at(0.001L, uniform(2, 0.05L), "E3", 1, 0.000001L, 100, 0);
                                                  },
                                                  "", ""},
                                        CheckCase{"every field at its upper end",
                                                  [](Design& d) {
                                                      // The positions stop at 251 and not at their own
                                                      // limit of 1000, because a step of 20 dB reaches the
                                                      // greatest depth there: 250 * 20 = 5000 dB. The
                                                      // tolerance is just below 50, which is refused, and
                                                      // the seed is the largest 64-bit value, as a seed
                                                      // has no range.
                                                      d = at(10000, uniform(251, 20), "E192", 1e9L, 49.999L, 10000000, ~0ull);
                                                  },
                                                  "", ""},
                                        CheckCase{"taps at both ends",
                                                  [](Design& d) {
                                                      // The second tap is as close to the first as two
                                                      // taps may be, and the last is at the greatest
                                                      // depth, which is still allowed.
                                                      d.law = taps({0, 0.000001L, 5000});
                                                  },
                                                  "", ""},
                                        CheckCase{"total below",
                                                  [](Design& d) { d.totalKohm = 0.00099999L; },
                                                  "total_kohm",
                                                  "total_kohm is 0.00099999; it must be from 0.001 "
                                                  "to 10000"},
                                        CheckCase{"total above",
                                                  [](Design& d) { d.totalKohm = 10000.001L; },
                                                  "total_kohm",
                                                  "total_kohm is 10000.001; it must be from 0.001 "
                                                  "to 10000"},
                                        CheckCase{
                                            "total NaN", [](Design& d) { d.totalKohm = NAN; },
                                            "total_kohm",
                                            "total_kohm is nan; it must be from 0.001 to 10000"},
                                        CheckCase{"one position",
                                                  [](Design& d) { d.law = uniform(1, 2); },
                                                  "law.positions",
                                                  "law.positions is 1; it must be from 2 to 1000"},
                                        CheckCase{
                                            "too many positions",
                                            [](Design& d) { d.law = uniform(1001, 2); },
                                            "law.positions",
                                            "law.positions is 1001; it must be from 2 to 1000"},
                                        CheckCase{
                                            "step too small",
                                            [](Design& d) { d.law = uniform(24, 0.04L); },
                                            "law.db_per_step",
                                            "law.db_per_step is 0.04; it must be from 0.05 to 20"},
                                        CheckCase{
                                            "step too large",
                                            [](Design& d) { d.law = uniform(24, 20.05L); },
                                            "law.db_per_step",
                                            "law.db_per_step is 20.05; it must be from 0.05 to 20"},
                                        CheckCase{"step between increments",
                                                  [](Design& d) { d.law = uniform(24, 2.33L); },
                                                  "law.db_per_step",
                                                  "law.db_per_step is 2.33; it must be a multiple "
                                                  "of 0.05"},
                                        CheckCase{"step an ulp off an increment",
                                                  [](Design& d) {
                                                      // The next long double above 0.15 is no multiple,
                                                      // however close: the check leaves no margin for
                                                      // rounding. The message has to show enough digits to
                                                      // tell the value from 0.15. Its expected text is
                                                      // that of an 80-bit long double, where one ulp at
                                                      // 0.15 is about 1.4e-20; with a narrower type the
                                                      // digits would differ.
                                                      d.law =
                                                          uniform(24, std::nextafter(0.15L, 1.0L));
                                                  },
                                                  "law.db_per_step",
                                                  "law.db_per_step is 0.15000000000000000002; it "
                                                  "must be a multiple of 0.05"},
                                        CheckCase{"no taps", [](Design& d) { d.law = taps({}); },
                                                  "law.taps_db",
                                                  "law.taps_db is empty; it must have from 2 to "
                                                  "1000 entries, 0 first"},
                                        CheckCase{"one tap", [](Design& d) { d.law = taps({0}); },
                                                  "law.taps_db",
                                                  "law.taps_db has 1 entry; it must have from 2 to "
                                                  "1000 entries, 0 first"},
                                        CheckCase{"too many taps",
                                                  [](Design& d) {
                                                      // The taps are 0, 1, 2 and so on up to 1000: they
                                                      // start at 0, rise strictly and stay below 5000 dB,
                                                      // so that the number of entries is the one thing
                                                      // wrong with the list.
                                                      std::vector<long double> list(1001);
                                                      for (std::size_t i = 0; i < list.size(); ++i) {
                                                          list[i] = static_cast<long double>(i);
}
                                                      d.law = taps(list);
                                                  },
                                                  "law.taps_db",
                                                  "law.taps_db has 1001 entries; it must have from "
                                                  "2 to 1000 entries, 0 first"},
                                        CheckCase{"taps not from 0",
                                                  [](Design& d) {
                                                      // The list rises and lies within the range, so its
                                                      // start alone is at fault. The file's name of an
                                                      // entry counts from 0, hence [0] for the first.
                                                      d.law = taps({1, 2, 3});
                                                  },
                                                  "law.taps_db[0]",
                                                  "law.taps_db[0] is 1; the list must start at 0"},
                                        CheckCase{"taps from a negative",
                                                  [](Design& d) {
                                                      // A 0 further down the list does not help; it has to
                                                      // come first. The negative value is reported as a
                                                      // wrong start and not as a value out of range.
                                                      d.law = taps({-1, 0, 3});
                                                  },
                                                  "law.taps_db[0]",
                                                  "law.taps_db[0] is -1; the list must start at 0"},
                                        CheckCase{"taps repeated",
                                                  [](Design& d) {
                                                      // Equal neighbours are refused as well as falling
                                                      // ones. The problem belongs to the later of the two,
                                                      // index 3, and the message names the one before it
                                                      // with its value.
                                                      d.law = taps({0, 2, 4, 4, 6});
                                                  },
                                                  "law.taps_db[3]",
                                                  "law.taps_db[3] is 4, not above law.taps_db[2] "
                                                  "(4); the taps must increase"},
                                        CheckCase{"taps falling",
                                                  [](Design& d) {
                                                      d.law = taps({0, 6, 3});
                                                  },
                                                  "law.taps_db[2]",
                                                  "law.taps_db[2] is 3, not above law.taps_db[1] "
                                                  "(6); the taps must increase"},
                                        CheckCase{"tap NaN",
                                                  [](Design& d) {
                                                      // Any ordered comparison with NaN is false, so a
                                                      // check that asked whether the tap is at or below
                                                      // the one before would let it through. It has to be
                                                      // refused for not being above it.
                                                      d.law = taps({0, NAN});
                                                  },
                                                  "law.taps_db[1]",
                                                  "law.taps_db[1] is nan, not above law.taps_db[0] "
                                                  "(0); the taps must increase"},
                                        CheckCase{"tap too deep",
                                                  [](Design& d) {
                                                      // The list starts at 0 and increases, so it passes
                                                      // the order's checks and fails on depth alone. The
                                                      // value is under the last entry's name and not under
                                                      // the list's.
                                                      d.law = taps({0, 10, 5000.5L});
                                                  },
                                                  "law.taps_db[2]",
                                                  "law.taps_db[2] is 5000.5; it must be from 0 to "
                                                  "5000"},
                                        CheckCase{"series in lower case",
                                                  [](Design& d) { d.series = "e24"; }, "series",
                                                  "series is \"e24\"; it must be one of E3, E6, "
                                                  "E12, E24, E48, E96, E192"},
                                        CheckCase{"series unknown",
                                                  [](Design& d) { d.series = "E25\n"; }, "series",
                                                  "series is \"E25\\u000a\"; it must be one of E3, "
                                                  "E6, E12, E24, E48, E96, E192"},
                                        CheckCase{
                                            "load too small", [](Design& d) { d.loadOhm = 0.5L; },
                                            "load_ohm",
                                            "load_ohm is 0.5; it must be from 1 to 1000000000"},
                                        CheckCase{"load zero", [](Design& d) { d.loadOhm = 0; },
                                                  "load_ohm",
                                                  "load_ohm is 0; it must be from 1 to 1000000000"},
                                        CheckCase{"tolerance zero",
                                                  [](Design& d) { d.tolerancePercent = 0; },
                                                  "tolerance_percent",
                                                  "tolerance_percent is 0; it must be above 0 and "
                                                  "below 50"},
                                        CheckCase{"tolerance 50",
                                                  [](Design& d) { d.tolerancePercent = 50; },
                                                  "tolerance_percent",
                                                  "tolerance_percent is 50; it must be above 0 and "
                                                  "below 50"},
                                        CheckCase{
                                            "tolerance negative",
                                            [](Design& d) { d.tolerancePercent = -1; },
                                            "tolerance_percent",
                                            "tolerance_percent is -1; it must be above 0 and below "
                                            "50"},
                                        CheckCase{
                                            "trials too few", [](Design& d) { d.trials = 99; },
                                            "trials", "trials is 99; it must be from 100 to 10000000"},
                                        CheckCase{"trials too many",
                                                  [](Design& d) { d.trials = 10000001; }, "trials",
                                                  "trials is 10000001; it must be from 100 to "
                                                  "10000000"},
                                        CheckCase{"the first problem in field order",
                                                  [](Design& d) {
                                                      // Three faults at once, set in another order than
                                                      // the one they are checked in. One problem is
                                                      // returned, and it has to be the total's, whatever
                                                      // else is wrong.
                                                      d.trials = 0;
                                                      d.series = "E7";
                                                      d.totalKohm = 0;
                                                  },
                                                  "total_kohm",
                                                  "total_kohm is 0; it must be from 0.001 to "
                                                  "10000"}));

// The kinds' fields: checked for the kind that takes them, and a load the kind cannot drive.
Design ladder() {
    // A ladder that passes: its load of 47 kΩ is above its impedance of 10 kΩ, as the kind needs.
    // The law and the series stay at their defaults. The relay and the designs of ofKind are built
    // on this one, so a change here reaches their cases too.
    Design d;
    d.kind = "ladder";
    d.parameters.set(network::kImpedanceParameter, 10000);
    d.loadOhm = 47000;
    return d;
}

Design relay() {
    // The impedance and the load come from the ladder. The sections double from 0.5 dB upwards, so
    // the last code of 8 sections is (2^8 - 1) * 0.5 = 127.5 dB deep, far from the limit of 5000
    // dB.
    Design d = ladder();
    d.kind = "relay";
    d.parameters.set(network::kRelaySectionsParameter, 8);
    d.parameters.set(network::kRelayStepParameter, 0.5L);
    return d;
}

// A case that starts with ladder() or relay() replaces the whole default design and then spoils
// one field of it, so the expected problem is the one fault present.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DesignCheck,
    testing::Values(
        CheckCase{"a ladder", [](Design& d) { d = ladder(); }, "", ""},
        CheckCase{"a relay", [](Design& d) { d = relay(); }, "", ""},
        CheckCase{"an unknown kind", [](Design& d) { d.kind = "pot"; }, "kind",
                  "kind is \"pot\"; it must be one of series, shunt, ladder, relay"},
        CheckCase{"a kind in capitals", [](Design& d) { d.kind = "Ladder"; }, "kind",
                  "kind is \"Ladder\"; it must be one of series, shunt, ladder, relay"},
        CheckCase{"no impedance",
                  [](Design& d) {
                      d = ladder();
                      // No value at all, which is reported as missing; a value outside the range
                      // gets the range's message instead, as in the next case.
                      d.parameters.setNone(network::kImpedanceParameter);
                  },
                  "impedance_ohm", "impedance_ohm is missing; the Ladder needs it"},
        CheckCase{"impedance above",
                  [](Design& d) {
                      d = ladder();
                      d.parameters.set(network::kImpedanceParameter, 2e7L);
                  },
                  "impedance_ohm", "impedance_ohm is 20000000; it must be from 1 to 10000000"},
        CheckCase{"a load the ladder cannot drive",
                  [](Design& d) {
                      d = ladder();
                      // 4700 Ω is well within the load's own range, from 1 Ω to 1 GΩ. It is
                      // refused only in comparison with the impedance of 10000 Ω, so this case
                      // covers a rule between two fields.
                      d.loadOhm = 4700;
                  },
                  "load_ohm",
                  "load_ohm: a ladder of input impedance 10000 Ω cannot drive a load of 4700 Ω: "
                  "the load must be above the impedance"},
        CheckCase{"a rounding of another kind",
                  [](Design& d) {
                      d = ladder();
                      // The message lists the roundings the kind does offer, so a rounding added
                      // to the ladder changes the expected text.
                      d.parameters.setChoice(network::kRoundingParameter, "search");
                  },
                  "rounding", "rounding is \"search\"; the Ladder rounds by nearest, pair"},
        CheckCase{"a negative source",
                  [](Design& d) { d.parameters.set(network::kSourceParameter, -1); }, "source_ohm",
                  "source_ohm is -1; it must be 0 or from 0.000001 to 1000000"},
        CheckCase{"no capacitance", [](Design& d) { d.capacitancePf = 0; }, "capacitance_pf",
                  "capacitance_pf is 0; it must be from 0.001 to 1000000"},
        CheckCase{"too many sections",
                  [](Design& d) {
                      d = relay();
                      // One section too many. The depth would still be allowed, (2^11 - 1) * 0.5 =
                      // 1023.5 dB, so the count's own range is what refuses it.
                      d.parameters.set(network::kRelaySectionsParameter, 11);
                  },
                  "sections", "sections is 11; it must be from 1 to 10"},
        CheckCase{"a step too fine",
                  [](Design& d) {
                      d = relay();
                      // Too fine by its own range, although the relay would be just 255 * 0.01 =
                      // 2.55 dB deep.
                      d.parameters.set(network::kRelayStepParameter, 0.01L);
                  },
                  "step_db", "step_db is 0.01; it must be from 0.05 to 20"},
        CheckCase{"the relay's fields unchecked for a ladder",
                  [](Design& d) {
                      d = ladder();
                      // 99 sections would be far out of range for a relay. A ladder has no use for
                      // the field, and what is left in it must not stop the design.
                      d.parameters.set(network::kRelaySectionsParameter, 99);
                  },
                  "", ""}));

// Every figure of every position a double: the deepest level of each law and kind, the
// closest taps, the least capacitance and source, each at its limit and just beyond.
Design ofKind(const char* kind, Law law) {
    // Starts from the ladder so that the impedance and the load are set whatever the kind; the
    // kind and the law are then replaced.
    Design d = ladder();
    d.kind = kind;
    d.law = std::move(law);
    return d;
}

// The last code switches all sections in, each twice as deep as the one before, so its depth is
// (2^sections - 1) * stepDb. For 8 sections of 19.6 dB that is 255 * 19.6 = 4998 dB, and for 8 of
// 19.65 dB it is 5010.75 dB. For 10 sections of 4.85 dB it is 1023 * 4.85 = 4961.55 dB.
Design deepRelay(int sections, long double stepDb) {
    Design d = relay();
    d.parameters.set(network::kRelaySectionsParameter, sections);
    d.parameters.set(network::kRelayStepParameter, stepDb);
    return d;
}

// The count and the step are each within their own ranges in the cases of equal steps and of
// relays; it is the two together that go too deep. With 1000 positions, 999 * 5 = 4995 dB passes
// and 999 * 5.05 = 5044.95 dB does not. The problem is then put to the step's field, not to the
// count's.
INSTANTIATE_TEST_SUITE_P(
    Deepest, DesignCheck,
    testing::Values(
        CheckCase{"series, 251 positions of 20 dB", [](Design& d) { d.law = uniform(251, 20); }, "",
                  ""},
        CheckCase{
            "series, 252 positions of 20 dB", [](Design& d) { d.law = uniform(252, 20); },
            "law.db_per_step",
            "law.db_per_step is 20; with 252 positions the deepest is 5020 dB, and it must be "
            "from 0 to 5000 dB"},
        CheckCase{"shunt, 1000 positions of 5 dB",
                  [](Design& d) { d = ofKind("shunt", uniform(1000, 5)); }, "", ""},
        CheckCase{"shunt, 1000 positions of 5.05 dB",
                  [](Design& d) { d = ofKind("shunt", uniform(1000, 5.05L)); }, "law.db_per_step",
                  "law.db_per_step is 5.05; with 1000 positions the deepest is 5044.95 dB, and it "
                  "must be from 0 to 5000 dB"},
        CheckCase{"ladder, a tap at 5000 dB",
                  [](Design& d) {
                      d = ofKind("ladder", taps({0, 5000}));
                  },
                  "", ""},
        CheckCase{"ladder, a tap at 5000.001 dB",
                  [](Design& d) {
                      d = ofKind("ladder", taps({0, 5000.001L}));
                  },
                  "law.taps_db[1]", "law.taps_db[1] is 5000.001; it must be from 0 to 5000"},
        CheckCase{"taps 1e-6 dB apart",
                  [](Design& d) {
                      // Both gaps are exactly the least one allowed. 2e-6L is exactly twice 1e-6L
                      // in binary, so their difference has no rounding error that could push it
                      // under the limit.
                      d.law = taps({0, 1e-6L, 2e-6L});
                  },
                  "", ""},
        CheckCase{"taps closer than 1e-6 dB",
                  [](Design& d) {
                      // The third tap is above the second, so the order is right, but by 0.9e-6 dB
                      // only, which is under the least gap. The message is the one for taps too
                      // close, not the one for taps that do not increase.
                      d.law = taps({0, 1e-6L, 1.9e-6L});
                  },
                  "law.taps_db[2]",
                  "law.taps_db[2] is 0.0000019, within 0.000001 dB of law.taps_db[1] (0.000001); "
                  "the "
                  "taps must be at least that far apart"},
        CheckCase{"relay, 8 sections of 19.6 dB (4998 dB)",
                  [](Design& d) { d = deepRelay(8, 19.6L); }, "", ""},
        CheckCase{"relay, 8 sections of 19.65 dB", [](Design& d) { d = deepRelay(8, 19.65L); },
                  "step_db",
                  "step_db is 19.65; with 8 sections the last code is 5010.75 dB deep, and it "
                  "must be from 0 to 5000 dB"},
        CheckCase{"relay, 10 sections of 4.85 dB", [](Design& d) { d = deepRelay(10, 4.85L); }, "",
                  ""},
        CheckCase{"relay, 10 sections of 20 dB", [](Design& d) { d = deepRelay(10, 20); },
                  "step_db",
                  "step_db is 20; with 10 sections the last code is 20460 dB deep, and it must "
                  "be from 0 to 5000 dB"},
        CheckCase{"the least capacitance", [](Design& d) { d.capacitancePf = 0.001L; }, "", ""},
        CheckCase{"below the least capacitance", [](Design& d) { d.capacitancePf = 0.00099L; },
                  "capacitance_pf", "capacitance_pf is 0.00099; it must be from 0.001 to 1000000"},
        CheckCase{"an ideal source",
                  [](Design& d) { d.parameters.set(network::kSourceParameter, 0); }, "", ""},
        CheckCase{"the least source",
                  [](Design& d) { d.parameters.set(network::kSourceParameter, 1e-6L); }, "", ""},
        CheckCase{"below the least source",
                  [](Design& d) { d.parameters.set(network::kSourceParameter, 9.9e-7L); },
                  "source_ohm", "source_ohm is 9.9e-07; it must be 0 or from 0.000001 to 1000000"},
        CheckCase{"a relay's deep fields unchecked for the series chain",
                  [](Design& d) {
                      // For a relay these two values give 20460 dB and are refused, as in the case
                      // of 10 sections above. Here the kind is the default one, so neither the
                      // fields nor the depth they would make may count.
                      d.parameters.set(network::kRelaySectionsParameter, 10);
                      d.parameters.set(network::kRelayStepParameter, 20);
                  },
                  "", ""}));

// The field and the entry are kept apart here, because this test compares them as data and not
// joined into one name. Each case expects a problem; there is no value for a design that passes.
struct NamedCase {
    const char* what;
    std::function<void(Design&)> change;
    std::string field;
    // Counted from 0, and nullopt where the problem is with the field as a whole, even if that
    // field is the list.
    std::optional<std::size_t> entry;
    std::string message;
    friend void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.what; }
};

// A fixture of its own, since a parameterised fixture has one parameter type and these cases carry
// an entry as well.
class DesignCheckNames : public ::testing::TestWithParam<NamedCase> {};

// A form's names: its label for a field, "entry n" counted from 1 for an entry of the list,
// capitalised where the name opens the message.
std::string formName(const FieldRef& ref, bool opening) {
    // The entry has to be looked at first: a reference to an entry also carries the list's field,
    // and would otherwise come out as "The list". Index 0 gives "Entry 1".
    if (ref.entry) {
        return (opening ? "Entry " : "entry ") + std::to_string(*ref.entry + 1);
    }
    if (ref.field == field::kLoadOhm) {
        return "Load";
    }
    // Whatever is neither the load nor the step is called the list. That is enough for the cases
    // below; a case for another field needs a branch of its own here.
    return ref.field == field::kDbPerStep ? "dB per step" : "The list";
}

TEST_P(DesignCheckNames, SpeakOfEveryFieldItNamesByTheNamesGiven) {
    Design design;
    GetParam().change(design);
    // The function given is asked for the names used in the message. The problem's field and entry
    // do not go through it and keep the file's terms, which is what the next expectations compare.
    const std::optional<DesignProblem> problem = checkDesign(design, formName);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, GetParam().field);
    // An optional equals nullopt only when it is empty, so an entry reported for a problem with a
    // whole field fails here.
    EXPECT_EQ(problem->entry, GetParam().entry);
    EXPECT_EQ(problem->message, GetParam().message);
}

// Between them the cases reach each branch of formName, with the name of an entry both at the
// start of the message and within it.
INSTANTIATE_TEST_SUITE_P(
    FormNames, DesignCheckNames,
    ::testing::Values(
        NamedCase{"a field", [](Design& d) { d.law = uniform(24, 2.37L); }, "law.db_per_step",
                  std::nullopt, "dB per step is 2.37; it must be a multiple of 0.05"},
        NamedCase{"the list", [](Design& d) { d.law = taps({0}); }, "law.taps_db", std::nullopt,
                  "The list has 1 entry; it must have from 2 to 1000 entries, 0 first"},
        NamedCase{"an entry",
                  [](Design& d) {
                      // Entry 0 in the data is "Entry 1" in the message: the form counts from 1,
                      // the file from 0.
                      d.law = taps({1, 2});
                  },
                  "law.taps_db", 0, "Entry 1 is 1; the list must start at 0"},
        NamedCase{"an entry and the one it is compared with",
                  [](Design& d) {
                      // One message asks for two names: index 2 opens it as "Entry 3", and index 1
                      // follows in the middle as "entry 2", in lower case.
                      d.law = taps({0, 4, 3});
                  },
                  "law.taps_db", 2, "Entry 3 is 3, not above entry 2 (4); the taps must increase"},
        NamedCase{"a field the kind's design refuses",
                  [](Design& d) {
                      d = ladder();
                      // The refusal is a sentence about the ladder itself, so the field's name is
                      // put before it with a colon instead of being its subject.
                      d.loadOhm = 4700;
                  },
                  "load_ohm", std::nullopt,
                  "Load: a ladder of input impedance 10000 Ω cannot drive a load of 4700 Ω: the "
                  "load must be above the impedance"}));

TEST(DesignCheck, EveryIncrementTypedAsDecimalIsAStepOfTheLaw) {
    // "0.05", "0.1", ..., "20": the text's nearest extended is a whole number of increments,
    // and the next extended above it is not.
    for (int hundredths = 5; hundredths <= 2000; hundredths += 5) {
        // The digits are made from whole numbers, so no rounding gets into the text: 5 gives
        // "0.05", 1235 gives "12.35" and 2000 gives "20.00".
        const std::string text = std::to_string(hundredths / 100) + "." +
                                 std::to_string(hundredths % 100 / 10) +
                                 std::to_string(hundredths % 10);
        // The step is read from text, as a typed one would be, and not computed as hundredths /
        // 100. The test is about the value that reading a decimal gives.
        const long double dbPerStep = *parseJsonNumber(text);
        // Only the law is checked, without the rest of a design. With 24 positions the deepest
        // level is at most 23 * 20 = 460 dB, so the limit on depth cannot interfere.
        EXPECT_FALSE(checkLaw(uniform(24, dbPerStep))) << text;
        // The target 100 is above every step tried, so nextafter always goes up. At 20 dB the
        // value above is also out of the step's range, so there the refusal does not depend on the
        // increment.
        EXPECT_TRUE(checkLaw(uniform(24, std::nextafter(dbPerStep, 100.0L)))) << text;
    }
}

} // namespace
} // namespace stepatt::design
