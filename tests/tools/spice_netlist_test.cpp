// SPDX-License-Identifier: GPL-3.0-or-later
// Every netlist the report tool writes with --spice, run in ngspice exactly as written: it runs
// without an error and prints the level the tool gives, at every position of small designs of
// every kind, the mute included. A position that SPICE's double numbers cannot hold is refused.
#include "tests/tools/ngspice_run.h"
#include "tests/tools/tool_design.h"
#include "tests/tools/tool_run.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt::test {
namespace {

// ngspice prints six significant digits.
constexpr double kPrintedDigits = 1e-5;

// The first value of the first printed column after the frequency: the sweep's first point of
// vdb(out) or vm(out); nothing when ngspice printed no table.
std::optional<double> firstPrintedLevel(const std::string& out, std::string& column) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string index;
        std::string frequency;
        std::string level;
        if (line.rfind("Index", 0) == 0) {
            words >> index >> frequency >> column;
        } else if (words >> index >> frequency >> level && index == "0" && !column.empty()) {
            return std::strtod(level.c_str(), nullptr);
        }
    }
    return std::nullopt;
}

struct NetlistCase {
    const char* name;
    std::vector<std::string> args;
    long long spiceNumberOffset; // --spice's number of the --csv row numbered 0
};

class ToolNetlist : public ::testing::TestWithParam<NetlistCase> {};

TEST_P(ToolNetlist, EveryPositionRunsInNgspiceAndPrintsItsLevel) {
    const NetlistCase& c = GetParam();
    const ToolDesign design = toolDesign(c.args);
    ASSERT_GE(design.rows.size(), 2u);
    for (const ToolRow& row : design.rows) {
        SCOPED_TRACE("row " + std::to_string(row.number));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--spice", std::to_string(row.number + c.spiceNumberOffset)});
        const ToolResult netlist = runTool(args);
        ASSERT_EQ(netlist.exitCode, 0) << netlist.err;
        const ToolResult spice = ngspiceBatch(netlist.out);
        EXPECT_EQ(spice.exitCode, 0) << spice.err;
        EXPECT_EQ((spice.out + spice.err).find("rror"), std::string::npos)
            << netlist.out << spice.out << spice.err;
        std::string column;
        const std::optional<double> level = firstPrintedLevel(spice.out, column);
        ASSERT_TRUE(level) << netlist.out << spice.out;
        const double toolDb = row["actual_db"];
        if (std::isinf(toolDb)) {
            // No output: its size, 0 V, rather than a dB that is no number.
            EXPECT_EQ(column, "vm(out)");
            EXPECT_EQ(*level, 0.0);
        } else {
            EXPECT_EQ(column, "vdb(out)");
            EXPECT_NEAR(*level, toolDb, kPrintedDigits * std::max(1.0, std::fabs(toolDb)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ToolNetlist,
    ::testing::Values(
        NetlistCase{"series", {"--load", "47k", "--source", "600", "10", "4", "6"}, 1},
        NetlistCase{"series_taps", {"--capacitance", "220", "--taps", "0,3,10,40", "22"}, 1},
        NetlistCase{"shunt_mute",
                    {"--kind", "shunt", "--impedance", "10k", "--load", "47k", "--source", "100",
                     "--mute", "4", "6"},
                    0},
        NetlistCase{"ladder_mute",
                    {"--kind", "ladder", "--impedance", "10k", "--load", "47k", "--mute", "4", "6"},
                    0},
        NetlistCase{"ladder_pair_taps",
                    {"--kind", "ladder", "--impedance", "4k7", "--rounding", "pair", "--mute",
                     "--taps", "0,3,10,20"},
                    0},
        NetlistCase{"series_two_part", {"--two-part", "--load", "47k", "10", "4", "6"}, 1},
        NetlistCase{"ladder_two_part_mute",
                    {"--kind", "ladder", "--impedance", "10k", "--load", "47k", "--two-part",
                     "--mute", "4", "6"},
                    0},
        NetlistCase{"relay",
                    {"--kind", "relay", "--impedance", "10k", "--sections", "3", "--step-db", "2",
                     "--contact", "0.1", "--load", "47k", "--capacitance", "100"},
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

// A netlist SPICE's double numbers cannot hold is refused, naming --spice and the limit, and
// what is written up to that limit runs: the relay of ten 20 dB sections has codes of values
// far below the double's range, and levels beyond it.
struct RefusedNetlist {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

class ToolNetlistRefused : public ::testing::TestWithParam<RefusedNetlist> {};

TEST_P(ToolNetlistRefused, ExitTwoNamingWhatSpiceCannotHold) {
    const ToolResult r = runTool(GetParam().args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string("stepatt-report: --spice: ") + GetParam().reason, 0), 0u)
        << r.err;
}

// The deepest relay the design limits take: 10 sections of 4.85 dB, code 1023 at 4961.55 dB.
const std::vector<std::string> kDeepRelay = {"--kind",     "relay", "--impedance", "10k",
                                             "--sections", "10",    "--step-db",   "4.85"};

std::vector<std::string> deepRelayCode(int code) {
    std::vector<std::string> args = kDeepRelay;
    args.insert(args.end(), {"--spice", std::to_string(code)});
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ToolNetlistRefused,
    ::testing::Values(
        // Only the series chain's window-rule operands reach beyond the design limits.
        RefusedNetlist{"a_level_below_the_double",
                       {"--spice", "1", "2147483647", "312", "20"},
                       "position 1 is 6240.29715 dB down, deeper than the 6000 dB"},
        RefusedNetlist{"a_series_chain_resistor_below_the_double",
                       {"--spice", "1", "1", "999", "20"},
                       "position 1 holds R1 of 1e-996 Ω"},
        RefusedNetlist{"a_part_of_less_than_nothing",
                       {"--series", "E6", "--spice", "2", "100", "11", "1"},
                       "position 2 holds R2 of -1377.22 Ω, which is no resistor"},
        RefusedNetlist{"no_such_position",
                       {"--kind", "ladder", "--impedance", "10k", "--spice", "9", "5", "4"},
                       "there is no position 9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolNetlistLimit, TheDeepestCodeWrittenRunsAndPrintsItsLevel) {
    const ToolResult netlist = runTool(deepRelayCode(1023));
    ASSERT_EQ(netlist.exitCode, 0) << netlist.err;
    const ToolResult spice = ngspiceBatch(netlist.out);
    EXPECT_EQ((spice.out + spice.err).find("rror"), std::string::npos) << spice.out;
    std::string column;
    const std::optional<double> level = firstPrintedLevel(spice.out, column);
    ASSERT_TRUE(level) << spice.out;
    EXPECT_EQ(column, "vdb(out)");
    EXPECT_NEAR(*level, -4961.87, 0.01); // the tool's actual level, -4961.8652 dB
}

} // namespace
} // namespace stepatt::test
