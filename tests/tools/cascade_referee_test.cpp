// SPDX-License-Identifier: GPL-3.0-or-later
// Cascades of every pair of rotary kinds, refereed by ngspice: for random cascades the test
// writes its own netlist of every combined position, each stage's circuit from its kind's
// topology (tests/tools/kind_circuits) and the standard values the tool lists with --parts, the
// coarse stage's output joined to the fine stage's input, and holds the tool's --csv to what
// ngspice finds. The tool's own --spice COARSE,FINE netlist gives the tool's figures too.
#include "tests/tools/design_case.h"
#include "tests/tools/kind_circuits.h"
#include "tests/tools/ngspice_run.h"
#include "tests/tools/referee_netlist.h"
#include "tests/tools/tool_design.h"
#include "tests/tools/tool_netlist.h"
#include "tests/tools/tool_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace stepatt::test {
namespace {

constexpr double kDbTolerance = 1e-6;
constexpr double kOhmTolerance = 1e-9; // relative
constexpr int kCascadesPerPair = 3;

struct StageKind {
    std::string name;
    KindCircuit circuit;
};

const std::vector<StageKind> kStageKinds{
    {"series", seriesChainCircuit}, {"shunt", shuntCircuit}, {"ladder", ladderCircuit}};

// One random cascade: the tool's arguments and what it sits between.
struct CascadeCase {
    const StageKind* coarse;
    const StageKind* fine;
    std::vector<std::string> arguments;
    Surroundings surroundings;
    std::size_t coarsePositions = 0;
    std::size_t finePositions = 0;

    std::string text() const {
        std::string line;
        for (const std::string& argument : arguments) {
            line += (line.empty() ? "" : " ") + argument;
        }
        return line;
    }
};

template <typename T> const T& pick(const std::vector<T>& choices, std::mt19937& random) {
    return choices[random() % choices.size()];
}

// Laws of a few positions (steps, dB per step), impedances that every pair can drive: the coarse
// stage's below any fine stage's input, the fine stage's below the load.
CascadeCase drawCascade(const StageKind& coarse, const StageKind& fine, std::mt19937& random) {
    const std::vector<std::pair<int, std::string>> coarseLaws{
        {3, "8"}, {4, "6"}, {2, "10"}, {5, "5"}};
    const std::vector<std::pair<int, std::string>> fineLaws{
        {5, "1"}, {3, "2"}, {7, "0.5"}, {4, "1.5"}};
    const std::vector<double> coarseOhms{470, 1000, 2200, 4700};
    const std::vector<double> fineOhms{10000, 22000, 47000};
    const std::vector<std::optional<double>> loads{std::nullopt, 100000, 1e6};
    const std::vector<double> sources{0, 47, 600};
    const std::vector<std::string> series{"E12", "E24", "E96"};
    const auto& [coarseSteps, coarseDb] = pick(coarseLaws, random);
    const auto& [fineSteps, fineDb] = pick(fineLaws, random);
    const double coarseOhm = pick(coarseOhms, random);
    const double fineOhm = pick(fineOhms, random);
    CascadeCase c{&coarse, &fine, {}, {pick(loads, random), pick(sources, random)}};
    c.arguments = {"--series",       pick(series, random),        "--coarse",    coarse.name,
                   "--coarse-steps", std::to_string(coarseSteps), "--coarse-db", coarseDb};
    if (coarse.name == "series") {
        c.arguments.insert(c.arguments.end(), {"--coarse-total", std::to_string(coarseOhm / 1000)});
    } else {
        c.arguments.insert(c.arguments.end(), {"--coarse-impedance", std::to_string(coarseOhm)});
    }
    if (c.surroundings.loadOhm) {
        c.arguments.insert(c.arguments.end(), {"--load", std::to_string(*c.surroundings.loadOhm)});
    }
    if (c.surroundings.sourceOhm > 0) {
        c.arguments.insert(c.arguments.end(),
                           {"--source", std::to_string(c.surroundings.sourceOhm)});
    }
    c.arguments.insert(c.arguments.end(), {"--kind", fine.name});
    if (fine.name == "series") {
        c.arguments.push_back(std::to_string(static_cast<int>(fineOhm / 1000)));
    } else {
        c.arguments.insert(c.arguments.end(), {"--impedance", std::to_string(fineOhm)});
    }
    c.arguments.insert(c.arguments.end(), {std::to_string(fineSteps), fineDb});
    c.coarsePositions = static_cast<std::size_t>(coarseSteps) + 1;
    c.finePositions = static_cast<std::size_t>(fineSteps) + 1;
    return c;
}

// A stage as the kind's circuit takes it: its parts, and a row per position numbered as the
// kind's --csv numbers them (the series chain's steps from 0, the others' positions from 1).
ToolDesign stageDesign(const std::vector<std::vector<std::string>>& parts, const std::string& stage,
                       const StageKind& kind, std::size_t positions) {
    std::vector<std::vector<std::string>> lines{
        std::vector<std::string>(parts.front().begin() + 1, parts.front().end())};
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].front() == stage) {
            lines.emplace_back(parts[i].begin() + 1, parts[i].end());
        }
    }
    ToolDesign design{partsOfTable(lines), {}};
    const long long first = kind.name == "series" ? 0 : 1;
    for (std::size_t p = 0; p < positions; ++p) {
        design.rows.push_back({first + static_cast<long long>(p), {}});
    }
    return design;
}

// A stage's circuit on the cascade's nodes: the coarse stage's output and the fine stage's
// input are "mid", the stages' own nodes carry the stage's letter.
std::vector<Branch> onCascadeNodes(std::vector<Branch> branches, bool coarse) {
    const auto rename = [&](std::string& node) {
        if (node == "0" || (coarse && node == "in") || (!coarse && node == "out")) {
            return;
        }
        if (node == (coarse ? "out" : "in")) {
            node = "mid";
            return;
        }
        node = (coarse ? "c_" : "f_") + node;
    };
    for (Branch& branch : branches) {
        rename(branch.from);
        rename(branch.to);
    }
    return branches;
}

// The --csv table's rows: the coarse and fine positions and every figure by its column.
struct CombinedRow {
    long long coarse = 0;
    long long fine = 0;
    std::map<std::string, double> figures;
};

std::vector<CombinedRow> combinedRows(const std::vector<std::string>& arguments) {
    const std::vector<std::vector<std::string>> lines = toolTable(arguments, "--csv");
    std::vector<CombinedRow> rows;
    EXPECT_FALSE(lines.empty());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        CombinedRow row{std::stoll(lines[i].at(0)), std::stoll(lines[i].at(1)), {}};
        for (std::size_t column = 2; column < lines[i].size(); ++column) {
            row.figures[lines[0].at(column)] = toolNumber(lines[i][column]).value_or(NAN);
        }
        rows.push_back(row);
    }
    return rows;
}

double relativeDifference(double a, double b) {
    const double larger = std::max(std::fabs(a), std::fabs(b));
    return larger == 0 ? 0 : std::fabs(a - b) / larger;
}

struct Agreement {
    std::size_t cascades = 0;
    std::size_t positions = 0;
    double db = 0;
    double ohm = 0;
};

void expectFigures(const CombinedRow& row, double outputVolt, double inputOhm, double outputOhm,
                   Agreement& seen) {
    const double db = 20 * std::log10(outputVolt);
    EXPECT_NEAR(row.figures.at("actual_db"), db, kDbTolerance);
    // An input that takes no current (shunts with nothing after them) has no finite impedance.
    if (std::isinf(row.figures.at("input_ohm"))) {
        EXPECT_GT(std::fabs(inputOhm), 1e15) << "input_ohm";
        inputOhm = row.figures.at("input_ohm");
    }
    EXPECT_LE(relativeDifference(row.figures.at("input_ohm"), inputOhm), kOhmTolerance)
        << "input_ohm " << row.figures.at("input_ohm") << ", ngspice " << inputOhm;
    EXPECT_LE(relativeDifference(row.figures.at("output_ohm"), outputOhm), kOhmTolerance)
        << "output_ohm " << row.figures.at("output_ohm") << ", ngspice " << outputOhm;
    seen.db = std::max(seen.db, std::fabs(row.figures.at("actual_db") - db));
    seen.ohm = std::max({seen.ohm, relativeDifference(row.figures.at("input_ohm"), inputOhm),
                         relativeDifference(row.figures.at("output_ohm"), outputOhm)});
}

void refereeCascade(const CascadeCase& c, Agreement& seen) {
    const std::vector<std::vector<std::string>> parts = toolTable(c.arguments, "--parts");
    ASSERT_GE(parts.size(), 3u);
    ASSERT_EQ(parts.front().front(), "stage");
    const ToolDesign coarse = stageDesign(parts, "coarse", *c.coarse, c.coarsePositions);
    const ToolDesign fine = stageDesign(parts, "fine", *c.fine, c.finePositions);
    const std::vector<CombinedRow> rows = combinedRows(c.arguments);
    ASSERT_EQ(rows.size(), c.coarsePositions * c.finePositions);
    const DesignCase plain; // no mute, no contact
    RefereeNetlist netlist;
    for (const CombinedRow& row : rows) {
        std::vector<Branch> circuit = onCascadeNodes(
            c.coarse->circuit(coarse, plain, static_cast<std::size_t>(row.coarse - 1)), true);
        const std::vector<Branch> fineBranches = onCascadeNodes(
            c.fine->circuit(fine, plain, static_cast<std::size_t>(row.fine - 1)), false);
        circuit.insert(circuit.end(), fineBranches.begin(), fineBranches.end());
        netlist.add(circuit, c.surroundings);
    }
    const auto prints = ngspicePrints(netlist.text());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("coarse " + std::to_string(rows[i].coarse) + ", fine " +
                     std::to_string(rows[i].fine));
        const SpiceFigures spice = netlist.figures(i, prints);
        expectFigures(rows[i], spice.outputVolt, spice.inputVolt / spice.inputAmpere,
                      spice.probeVolt, seen);
    }
    // Sorted by target, deepest first.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LE(rows[i - 1].figures.at("target_db"), rows[i].figures.at("target_db") + 1e-12);
    }
    ++seen.cascades;
    seen.positions += rows.size();
}

TEST(CascadeReferee, EveryCombinedPositionOfRandomCascadesAgreesWithNgspice) {
    std::mt19937 random(28);
    Agreement seen;
    for (const StageKind& coarse : kStageKinds) {
        for (const StageKind& fine : kStageKinds) {
            for (int n = 0; n < kCascadesPerPair; ++n) {
                const CascadeCase c = drawCascade(coarse, fine, random);
                SCOPED_TRACE(c.text());
                refereeCascade(c, seen);
            }
        }
    }
    EXPECT_EQ(seen.cascades, kStageKinds.size() * kStageKinds.size() * kCascadesPerPair);
    std::printf("%zu cascades, %zu combined positions; largest differences: %.3g dB, %.3g "
                "(relative) of an impedance\n",
                seen.cascades, seen.positions, seen.db, seen.ohm);
}

// The tool's --spice COARSE,FINE netlist, run through ngspice, gives the row's figures: the
// deepest combined position, one in the middle and the top of a cascade of every pair.
TEST(CascadeReferee, TheToolsOwnNetlistGivesTheToolsFigures) {
    std::mt19937 random(29);
    Agreement seen;
    for (const StageKind& coarse : kStageKinds) {
        for (const StageKind& fine : kStageKinds) {
            const CascadeCase c = drawCascade(coarse, fine, random);
            SCOPED_TRACE(c.text());
            const std::vector<CombinedRow> rows = combinedRows(c.arguments);
            ASSERT_FALSE(rows.empty());
            for (const std::size_t i : {std::size_t{0}, rows.size() / 2, rows.size() - 1}) {
                std::vector<std::string> arguments = c.arguments;
                arguments.insert(arguments.begin(),
                                 {"--spice", std::to_string(rows[i].coarse) + "," +
                                                 std::to_string(rows[i].fine)});
                const ToolResult netlist = runTool(arguments);
                ASSERT_EQ(netlist.exitCode, 0) << netlist.err;
                const ToolNetlistFigures spice = runToolNetlist(netlist.out, false, std::nullopt);
                // The netlist keeps the load: the probe sees the output in parallel with it.
                const double output = rows[i].figures.at("output_ohm");
                const std::optional<double>& load = c.surroundings.loadOhm;
                CombinedRow loaded = rows[i];
                loaded.figures["output_ohm"] = load ? output * *load / (output + *load) : output;
                expectFigures(loaded, spice.outputVolt, spice.inputVolt / spice.inputAmpere,
                              spice.probeVolt, seen);
                ++seen.positions;
            }
        }
    }
    std::printf("--spice: %zu positions; largest differences: %.3g dB, %.3g (relative)\n",
                seen.positions, seen.db, seen.ohm);
}

} // namespace
} // namespace stepatt::test
