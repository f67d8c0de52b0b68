// SPDX-License-Identifier: GPL-3.0-or-later
// Settings and chains the analysis refuses, each with a message that names the value.
#include "calc/tolerance_analysis.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace stepatt {
namespace {

// NaN makes every ordered comparison false, so a check written as "refuse if x <= 0" would let it
// through. The NaN rows hold the tolerance, the load and the resistors to refusing it all the
// same.
constexpr long double kNan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();

struct BadInput {
    const char* what;
    std::vector<long double> chain;
    // Empty means that no load is connected, which is valid, unlike a load of 0 ohms.
    std::optional<long double> load;
    ToleranceSettings settings;
    std::string message;
};

// The ground end comes first: index 0 is "Resistor 1 from the ground end" in the messages.
const std::vector<long double> kChain = {1000.0L, 2000.0L, 7000.0L};
// Each rule stops just before the offending value, and a row adds the number as the message prints
// it: 10'000'001 becomes "10000001" and -47000.0L becomes "-47000".
const std::string kToleranceRule = "The tolerance must be a fraction above 0 and below 0.5, not ";
const std::string kTrialsRule = "The number of trials must be from 100 to 10000000, not ";
const std::string kLoadRule = "The load must be a positive number of ohms, not ";

// Each row has exactly one bad value, so the expected message does not depend on the order of the
// checks. The table must stay below kChain and the rule strings, because globals in one source
// file are initialised from top to bottom.
const std::vector<BadInput> kBadInputs = {
    {"zero tolerance", kChain, {}, {0.0L, 1000, 1}, kToleranceRule + "0"},
    {"negative tolerance", kChain, {}, {-0.01L, 1000, 1}, kToleranceRule + "-0.01"},
    {"tolerance of one half", kChain, {}, {0.5L, 1000, 1}, kToleranceRule + "0.5"},
    {"tolerance in per cent", kChain, {}, {5.0L, 1000, 1}, kToleranceRule + "5"},
    {"tolerance NaN", kChain, {}, {kNan, 1000, 1}, kToleranceRule + "nan"},
    {"tolerance infinite", kChain, {}, {kInf, 1000, 1}, kToleranceRule + "inf"},
    {"trials below 100", kChain, {}, {0.01L, 99, 1}, kTrialsRule + "99"},
    {"no trials", kChain, {}, {0.01L, 0, 1}, kTrialsRule + "0"},
    {"negative trials", kChain, {}, {0.01L, -100, 1}, kTrialsRule + "-100"},
    {"trials above ten million", kChain, {}, {0.01L, 10'000'001, 1}, kTrialsRule + "10000001"},
    {"zero load", kChain, 0.0L, {0.01L, 1000, 1}, kLoadRule + "0"},
    {"negative load", kChain, -47000.0L, {0.01L, 1000, 1}, kLoadRule + "-47000"},
    {"load NaN", kChain, kNan, {0.01L, 1000, 1}, kLoadRule + "nan"},
    {"infinite load", kChain, kInf, {0.01L, 1000, 1}, kLoadRule + "inf"},
    {"negative resistor",
     {96878.2L, -2000.0L},
     {},
     {0.01L, 1000, 1},
     "Resistor 2 from the ground end must be a positive number of ohms, not -2000"},
    {"zero resistor",
     {0.0L, 1000.0L},
     {},
     {0.01L, 1000, 1},
     "Resistor 1 from the ground end must be a positive number of ohms, not 0"},
    {"resistor NaN",
     {1.0L, 2.0L, kNan},
     {},
     {0.01L, 1000, 1},
     "Resistor 3 from the ground end must be a positive number of ohms, not nan"},
};

TEST(ToleranceSettings, BadInputGivesAClearError) {
    for (const BadInput& bad : kBadInputs) {
        SCOPED_TRACE(bad.what);
        for (const bool parallel : {false, true}) {
            try {
                parallel ? analyseToleranceParallel(bad.chain, bad.load, bad.settings, 2)
                         : analyseTolerance(bad.chain, bad.load, bad.settings);
                // Reached only when the call returns normally. The failure is not fatal, so the
                // remaining rows still run.
                ADD_FAILURE() << "no error";
            } catch (const ToleranceInputError& error) {
                EXPECT_EQ(error.what(), bad.message);
            }
        }
    }
}

TEST(ToleranceSettings, LimitsThemselvesAreTaken) {
    // Tolerances close to both open ends, 0.5 and 0, with the fewest trials allowed and the third
    // setting at 0 and at all bits set.
    for (const ToleranceSettings& settings :
         {ToleranceSettings{0.4999L, kMinTrials, 0}, ToleranceSettings{1e-9L, kMinTrials, ~0ull}}) {
        EXPECT_EQ(analyseTolerance(kChain, 1.0L, settings).outcome, ToleranceOutcome::Complete);
    }
    // The largest number of trials is only validated, not run, which keeps the test quick.
    EXPECT_NO_THROW(validateToleranceInput(kChain, std::nullopt, {0.01L, kMaxTrials, 1}));
}

} // namespace
} // namespace stepatt
