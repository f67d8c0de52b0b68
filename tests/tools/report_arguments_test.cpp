// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's options of the kinds' parameters, read by walking the parameter tables: a
// bad value of each row is refused naming the option and, where it is out of range, the range.
#include "calc/design/design_limits.h"
#include "calc/design/extended_text.h"
#include "calc/network/kind.h"
#include "tools/report_arguments.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt::report {
namespace {

struct BadValue {
    std::string text;
    std::string expected; // a part of the message besides the option
};

// What no row of its type takes, worded as the messages word the limit.
std::vector<BadValue> badValues(const network::Parameter& row) {
    const std::string range = design::parameterRangeText(row);
    switch (row.type) {
    case network::ParameterType::WholeNumber:
        return {{design::shortestText(row.range.highest + 1), range},
                {design::shortestText(row.range.lowest - 1), range},
                {"1.5", range},
                {"many", range}};
    case network::ParameterType::Choice:
        return {{"round", "nearest, pair or search"}, {"", "nearest, pair or search"}};
    case network::ParameterType::Flag:
        return {};
    case network::ParameterType::Decimal:
        break;
    }
    std::vector<BadValue> bad{{design::shortestText(row.range.highest * 2), range}, {"a lot", ""}};
    if (row.range.lowest > 0) {
        bad.push_back({design::shortestText(row.range.lowest / 2), range});
    } else {
        bad.push_back({"-1", "0 or a positive number"});
    }
    return bad;
}

// A value the row takes, as its option gives it; none for a flag.
std::vector<std::string> validOption(const network::Parameter& row) {
    if (row.type == network::ParameterType::Flag) {
        return {std::string(row.option)};
    }
    if (row.type == network::ParameterType::Choice) {
        return {std::string(row.option), std::string(row.defaultChoice)};
    }
    return {std::string(row.option),
            design::shortestText(row.range.lowest == 0 ? 1 : row.range.lowest)};
}

std::vector<std::string_view> views(const std::vector<std::string>& args) {
    return {args.begin(), args.end()};
}

TEST(ReportArguments, RefuseABadValueOfEveryParameterNamingTheOptionAndTheLimit) {
    for (const network::Parameter* row : network::everyKindParameter()) {
        for (const BadValue& bad : badValues(*row)) {
            const std::string option(row->option);
            SCOPED_TRACE(option + " " + bad.text);
            try {
                (void)parseArguments({option, bad.text});
                ADD_FAILURE() << "taken";
            } catch (const UsageError& error) {
                EXPECT_EQ(error.reason.rfind(option + ": '" + bad.text + "'", 0), 0)
                    << error.reason;
                EXPECT_NE(error.reason.find(bad.expected), std::string::npos) << error.reason;
            }
        }
    }
}

// A flag takes no value; every other option takes the next argument, whatever it is.
TEST(ReportArguments, TakeAValueForEveryParameterButAFlag) {
    for (const network::Parameter* row : network::everyKindParameter()) {
        SCOPED_TRACE(std::string(row->option));
        EXPECT_EQ(parameterOfOption(row->option), row);
        EXPECT_EQ(optionTakesValue(row->option), row->type != network::ParameterType::Flag);
    }
}

// A parameter of another kind has no place, and a kind's required ones must be given.
TEST(ReportArguments, HoldEachKindToItsOwnTable) {
    for (const network::Kind* kind : network::kinds()) {
        for (const network::Parameter* row : network::everyKindParameter()) {
            if (kind->takes(*row)) {
                continue;
            }
            SCOPED_TRACE(std::string(kind->name()) + " " + std::string(row->option));
            std::vector<std::string> args{"--kind", std::string(kind->name())};
            for (const std::string& arg : validOption(*row)) {
                args.push_back(arg);
            }
            try {
                (void)parseArguments(views(args));
                ADD_FAILURE() << "taken";
            } catch (const UsageError& error) {
                EXPECT_EQ(error.reason, std::string(row->option) + " has no place with --kind " +
                                            std::string(kind->name()));
            }
        }
        for (const network::Parameter& row : kind->parameters()) {
            if (!row.required) {
                continue;
            }
            std::vector<std::string> args{"--kind", std::string(kind->name())};
            for (const network::Parameter& other : kind->parameters()) {
                if (other.required && &other != &row) {
                    for (const std::string& arg : validOption(other)) {
                        args.push_back(arg);
                    }
                }
            }
            SCOPED_TRACE(std::string(kind->name()) + " without " + std::string(row.option));
            try {
                (void)parseArguments(views(args));
                ADD_FAILURE() << "taken";
            } catch (const UsageError& error) {
                EXPECT_EQ(error.reason, "--kind " + std::string(kind->name()) + " needs " +
                                            std::string(row.option));
            }
        }
    }
}

} // namespace
} // namespace stepatt::report
