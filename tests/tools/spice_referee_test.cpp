// SPDX-License-Identifier: GPL-3.0-or-later
// The physics of every kind, refereed by ngspice: for designs spread over the series, the loads,
// the sources, the mute, the rounding, the contacts and the laws, the test writes its own netlist
// of every position from the kind's topology and the standard values the report tool designed, and
// holds the tool's level and impedances to what ngspice finds. The tool's own --spice netlist, run
// through ngspice, gives the tool's figures too.
#include "tests/support/text_lines.h"
#include "tests/tools/design_case.h"
#include "tests/tools/kind_circuits.h"
#include "tests/tools/ngspice_run.h"
#include "tests/tools/ohmmeter_netlist.h"
#include "tests/tools/referee_netlist.h"
#include "tests/tools/tool_design.h"
#include "tests/tools/tool_netlist.h"
#include "tests/tools/tool_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt::test {
namespace {

// ngspice solves in double precision, the tool in extended: where a small resistance meets large
// ones (a relay's 50 mOhm contact beside 100 kOhm) ngspice's own rounding reaches 2e-10 of a
// figure; elsewhere the two agree to 1e-13.
constexpr double kDbTolerance = 1e-6;
constexpr double kOhmTolerance = 1e-9; // relative
// A current this small from 1 V is no current: an input that takes none has no finite impedance.
constexpr double kNoCurrent = 1e-15;
// ngspice's Boltzmann constant is CODATA 2014's, 1.38064852e-23 J/K against the exact
// 1.380649e-23: the noise voltages differ by 1.74e-7 of themselves.
constexpr double kNoiseTolerance = 1e-6; // relative
constexpr std::size_t kDesignsPerKind = 30;
constexpr std::size_t kNetlistDesignsPerKind = 4;
constexpr std::size_t kCheckSheetDesignsPerKind = 12;
constexpr std::size_t kTwoPartDesignsPerKind = 12;
constexpr std::uint32_t kSeed = 19;

// A kind as the referee knows it: its circuit at each position, the designs to check it on, and
// how --spice numbers the positions against the first column of --csv.
struct KindReferee {
    std::string kind;
    KindCircuit circuit;
    DesignChoices choices;
    long long spiceNumberOffset = 0;
};

std::ostream& operator<<(std::ostream& out, const KindReferee& referee) {
    return out << referee.kind;
}

const std::vector<std::vector<std::string>> kRotaryLaws{
    {"23", "2"},   {"11", "3"},   {"47", "1"}, {"5", "6"},
    {"63", "0.5"}, {"31", "1.5"}, {"7", "10"}, {"--taps", "0,1,2,4,6,10,20,40,60"},
};

std::vector<KindReferee> kindReferees() {
    KindReferee series{"series", seriesChainCircuit, {}, 1};
    series.choices.laws = {{"100", "23", "2"},
                           {"10", "11", "3"},
                           {"250", "47", "1"},
                           {"1000", "5", "6"},
                           {"47", "63", "0.5"},
                           {"25", "7", "10"},
                           {"--taps", "0,1,2,4,6,10,20,40,60", "100"}};
    series.choices.impedanceAndLoads = {{std::nullopt, std::nullopt},
                                        {std::nullopt, 4700},
                                        {std::nullopt, 22000},
                                        {std::nullopt, 100000},
                                        {std::nullopt, 1e6}};

    KindReferee shunt{"shunt", shuntCircuit, {}, 0};
    shunt.choices.laws = kRotaryLaws;
    shunt.choices.impedanceAndLoads = {{10000, std::nullopt}, {10000, 4700}, {10000, 47000},
                                       {10000, 1e6},          {1000, 10000}, {47000, 100000},
                                       {22000, std::nullopt}, {4700, 2200}};
    shunt.choices.mutes = {false, true};

    KindReferee ladder{"ladder", ladderCircuit, {}, 0};
    ladder.choices.laws = kRotaryLaws;
    ladder.choices.impedanceAndLoads = {{10000, std::nullopt}, {10000, 12000}, {10000, 47000},
                                        {10000, 1e6},          {1000, 10000},  {47000, 100000},
                                        {2200, std::nullopt},  {600, 2200}};
    ladder.choices.mutes = {false, true};
    ladder.choices.roundings = {"nearest", "pair"};

    KindReferee relay{"relay", relayCircuit, {}, 0};
    relay.choices.laws = {
        {"--sections", "1", "--step-db", "1"},    {"--sections", "2", "--step-db", "10"},
        {"--sections", "3", "--step-db", "2"},    {"--sections", "4", "--step-db", "3"},
        {"--sections", "5", "--step-db", "0.25"}, {"--sections", "6", "--step-db", "1"},
        {"--sections", "7", "--step-db", "0.5"},  {"--sections", "8", "--step-db", "0.5"}};
    relay.choices.impedanceAndLoads = ladder.choices.impedanceAndLoads;
    relay.choices.roundings = {"nearest", "search"};
    relay.choices.contactOhms = {0, 0.05, 0.1, 1};
    return {series, shunt, ladder, relay};
}

// |a - b| against the larger of the two; 0 when both are 0.
double relativeDifference(double a, double b) {
    const double larger = std::max(std::fabs(a), std::fabs(b));
    return larger == 0 ? 0 : std::fabs(a - b) / larger;
}

// The largest differences between the tool and ngspice over a kind's designs.
struct Agreement {
    std::size_t designs = 0;
    std::size_t positions = 0;
    double db = 0;
    double inputOhm = 0;
    double outputOhm = 0;
    std::size_t noises = 0;   // positions whose noise was compared
    std::size_t rolloffs = 0; // positions whose roll-off was
};

void print(const std::string& what, const Agreement& seen) {
    std::printf("%s: %zu designs, %zu positions; largest differences: %.3g dB, input %.3g, "
                "output %.3g (relative)\n",
                what.c_str(), seen.designs, seen.positions, seen.db, seen.inputOhm, seen.outputOhm);
}

void expectLevel(double toolDb, double outputVolt, Agreement& seen) {
    if (std::isinf(toolDb) && toolDb < 0) {
        EXPECT_EQ(outputVolt, 0) << "no output at all";
        return;
    }
    const double spiceDb = 20 * std::log10(outputVolt);
    EXPECT_NEAR(toolDb, spiceDb, kDbTolerance) << "actual_db";
    seen.db = std::max(seen.db, std::fabs(toolDb - spiceDb));
}

void expectInput(double toolOhm, double volt, double ampere, Agreement& seen) {
    if (std::isinf(toolOhm)) {
        EXPECT_LE(std::fabs(ampere), kNoCurrent * std::fabs(volt)) << "input_ohm";
        return;
    }
    const double difference = relativeDifference(toolOhm, volt / ampere);
    EXPECT_LE(difference, kOhmTolerance)
        << "input_ohm " << toolOhm << ", ngspice " << volt / ampere;
    seen.inputOhm = std::max(seen.inputOhm, difference);
}

void expectOutput(double toolOhm, double spiceOhm, Agreement& seen) {
    const double difference = relativeDifference(toolOhm, spiceOhm);
    EXPECT_LE(difference, kOhmTolerance) << "output_ohm " << toolOhm << ", ngspice " << spiceOhm;
    seen.outputOhm = std::max(seen.outputOhm, difference);
}

// Every position of one design, in one ngspice run.
void refereeDesign(const KindReferee& referee, const DesignCase& design, Agreement& seen) {
    const ToolDesign tool = toolDesign(design.arguments());
    ASSERT_GE(tool.rows.size(), 2u);
    RefereeNetlist netlist;
    for (std::size_t row = 0; row < tool.rows.size(); ++row) {
        netlist.add(referee.circuit(tool, design, row), design.surroundings);
    }
    const auto prints = ngspicePrints(netlist.text());
    for (std::size_t row = 0; row < tool.rows.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(tool.rows[row].number));
        const ToolRow& figures = tool.rows[row];
        const SpiceFigures spice = netlist.figures(row, prints);
        expectLevel(figures["actual_db"], spice.outputVolt, seen);
        expectInput(figures["input_ohm"], spice.inputVolt, spice.inputAmpere, seen);
        expectOutput(figures["output_ohm"], spice.probeVolt, seen);
    }
    ++seen.designs;
    seen.positions += tool.rows.size();
}

class SpiceReferee : public testing::TestWithParam<KindReferee> {};

TEST_P(SpiceReferee, EveryPositionOfEveryDesignAgreesWithNgspice) {
    const KindReferee& referee = GetParam();
    Agreement seen;
    for (const DesignCase& design :
         drawDesigns(referee.kind, referee.choices, kDesignsPerKind, kSeed)) {
        SCOPED_TRACE(design.text());
        refereeDesign(referee, design, seen);
    }
    EXPECT_EQ(seen.designs, kDesignsPerKind);
    print(referee.kind, seen);
}

// The designs of a kind with two-part values (--two-part).
std::vector<DesignCase> twoPartDesigns(const KindReferee& referee, std::size_t count,
                                       std::uint32_t seed) {
    std::vector<DesignCase> designs = drawDesigns(referee.kind, referee.choices, count, seed);
    for (DesignCase& design : designs) {
        design.twoPart = true;
    }
    return designs;
}

std::size_t pairsOf(const ToolDesign& design) {
    return static_cast<std::size_t>(std::ranges::count_if(
        design.parts, [](const ToolPart& part) { return !part.pieceOhm.empty(); }));
}

// With two-part values, the referee's netlist holds both parts of each pair as the builder
// wires them: the tool's figures must be what the pairs give.
TEST_P(SpiceReferee, EveryPositionOfTwoPartDesignsAgreesWithNgspice) {
    const KindReferee& referee = GetParam();
    Agreement seen;
    std::size_t pairs = 0;
    for (const DesignCase& design : twoPartDesigns(referee, kTwoPartDesignsPerKind, kSeed + 3)) {
        SCOPED_TRACE(design.text());
        pairs += pairsOf(toolDesign(design.arguments()));
        refereeDesign(referee, design, seen);
    }
    EXPECT_EQ(seen.designs, kTwoPartDesignsPerKind);
    EXPECT_GT(pairs, kTwoPartDesignsPerKind) << "too few pairs to referee";
    print(referee.kind + " --two-part", seen);
}

double parallelTo(double ohm, const std::optional<double>& load) {
    return load ? ohm * *load / (ohm + *load) : ohm;
}

// The tool's --spice netlist of one row, run through ngspice, against the row's figures.
void refereeToolNetlist(const KindReferee& referee, std::vector<std::string> arguments,
                        const DesignCase& design, const ToolRow& row, Agreement& seen) {
    SCOPED_TRACE("row " + std::to_string(row.number));
    arguments.insert(arguments.begin(),
                     {"--spice", std::to_string(row.number + referee.spiceNumberOffset)});
    const ToolResult netlist = runTool(arguments);
    ASSERT_EQ(netlist.exitCode, 0) << netlist.err;
    const bool noise = row.figures.count("noise_uv") != 0;
    std::optional<double> rolloffHz;
    if (row.figures.count("rolloff_hz") && std::isfinite(row["rolloff_hz"]) &&
        std::isfinite(row["actual_db"])) {
        rolloffHz = row["rolloff_hz"];
    }
    const ToolNetlistFigures spice = runToolNetlist(netlist.out, noise, rolloffHz);
    expectLevel(row["actual_db"], spice.outputVolt, seen);
    expectInput(row["input_ohm"], spice.inputVolt, spice.inputAmpere, seen);
    // The tool's netlist keeps the load: the probe sees the output impedance in parallel with it.
    expectOutput(parallelTo(row["output_ohm"], design.surroundings.loadOhm), spice.probeVolt, seen);
    if (spice.noiseVolt) {
        EXPECT_LE(relativeDifference(row["noise_uv"], *spice.noiseVolt * 1e6), kNoiseTolerance)
            << "noise_uv " << row["noise_uv"] << ", ngspice " << *spice.noiseVolt * 1e6;
        ++seen.noises;
    }
    if (spice.rolledVolt) {
        EXPECT_LE(relativeDifference(*spice.rolledVolt, spice.outputVolt / std::sqrt(2.0)),
                  kOhmTolerance)
            << "at rolloff_hz " << *rolloffHz << " the level falls by "
            << 20 * std::log10(*spice.rolledVolt / spice.outputVolt) << " dB";
        ++seen.rolloffs;
    }
    ++seen.positions;
}

// On a few designs, the deepest row, one in the middle and the top: the --spice netlist gives
// the tool's level and impedances; every other design has a cable's capacitance, whose
// roll-off frequency must be where ngspice finds the level 3 dB down, and the others the
// noise, which the capacitance would shape.
TEST_P(SpiceReferee, TheToolsOwnNetlistGivesTheToolsFigures) {
    const KindReferee& referee = GetParam();
    Agreement seen;
    const std::vector<DesignCase> designs =
        drawDesigns(referee.kind, referee.choices, kNetlistDesignsPerKind, kSeed + 1);
    for (std::size_t i = 0; i < designs.size(); ++i) {
        std::vector<std::string> arguments = designs[i].arguments();
        if (i % 2 == 1) {
            arguments.insert(arguments.begin(), {"--capacitance", "680"});
        } else {
            arguments.insert(arguments.begin(), "--noise");
        }
        SCOPED_TRACE(designs[i].text() + (i % 2 == 1 ? " --capacitance 680" : " --noise"));
        const ToolDesign tool = toolDesign(arguments);
        ASSERT_GE(tool.rows.size(), 2u);
        for (const std::size_t row : {std::size_t{0}, tool.rows.size() / 2, tool.rows.size() - 1}) {
            refereeToolNetlist(referee, arguments, designs[i], tool.rows[row], seen);
        }
        ++seen.designs;
    }
    EXPECT_GT(seen.noises, 0u);
    EXPECT_GT(seen.rolloffs, 0u);
    print(referee.kind + " --spice", seen);
    std::printf("%s --spice: %zu noise figures, %zu roll-off frequencies\n", referee.kind.c_str(),
                seen.noises, seen.rolloffs);
}

// The tool's --spice netlist of a two-part design writes both parts of each pair.
TEST_P(SpiceReferee, TheToolsOwnNetlistOfTwoPartDesignsGivesTheToolsFigures) {
    const KindReferee& referee = GetParam();
    Agreement seen;
    for (const DesignCase& design : twoPartDesigns(referee, kNetlistDesignsPerKind, kSeed + 4)) {
        SCOPED_TRACE(design.text());
        const std::vector<std::string> arguments = design.arguments();
        const ToolDesign tool = toolDesign(arguments);
        ASSERT_GE(tool.rows.size(), 2u);
        for (const std::size_t row : {std::size_t{0}, tool.rows.size() / 2, tool.rows.size() - 1}) {
            refereeToolNetlist(referee, arguments, design, tool.rows[row], seen);
        }
        ++seen.designs;
    }
    print(referee.kind + " --two-part --spice", seen);
}

// One line of the tool's --check-sheet: a position's reading (a part's own has no position).
struct SheetLine {
    std::optional<long long> position;
    std::string between;
    std::optional<double> expectedOhm; // none: open
    std::optional<double> lowOhm;
    std::optional<double> highOhm;
};

std::optional<double> sheetOhm(const std::string& text) {
    if (text == "open") {
        return std::nullopt;
    }
    return std::stod(text);
}

std::vector<SheetLine> checkSheet(const std::vector<std::string>& arguments) {
    const ToolResult run = runTool(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "position,between,expected_ohm,low_ohm,high_ohm");
    std::vector<SheetLine> sheet;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = test::fields(line);
        if (fields.size() != 5) {
            ADD_FAILURE() << "not five fields: " << line;
            continue;
        }
        sheet.push_back({fields[0].empty() ? std::nullopt : std::optional(std::stoll(fields[0])),
                         fields[1], sheetOhm(fields[2]), sheetOhm(fields[3]), sheetOhm(fields[4])});
    }
    return sheet;
}

// The design with every part at `factor` times its standard value.
ToolDesign scaledParts(ToolDesign design, double factor) {
    for (ToolPart& part : design.parts) {
        part.standardOhm *= factor;
        for (double& piece : part.pieceOhm) {
            piece *= factor;
        }
    }
    return design;
}

const std::map<std::string, std::pair<std::string, std::string>> kMeterLeads{
    {"in-gnd", {"in", "0"}}, {"out-gnd", {"out", "0"}}, {"in-out", {"in", "out"}}};

// Each finite reading of a design's check sheet (and its band's ends) against ngspice's, an
// open one where the circuit has nothing to ground; a part's own reading is its value.
void refereeCheckSheet(const KindReferee& referee, const DesignCase& design, double percent,
                       Agreement& seen) {
    std::vector<std::string> arguments = design.arguments();
    const ToolDesign tool = toolDesign(arguments);
    arguments.insert(arguments.begin(), {"--check-sheet", "--tolerance", std::to_string(percent)});
    const std::vector<SheetLine> sheet = checkSheet(arguments);
    const std::array<ToolDesign, 3> corners{tool, scaledParts(tool, 1 - percent / 100),
                                            scaledParts(tool, 1 + percent / 100)};
    OhmmeterNetlist netlist;
    std::vector<std::pair<const std::optional<double>*, std::size_t>> compared;
    for (const SheetLine& line : sheet) {
        if (!line.position) {
            ++seen.positions;
            continue;
        }
        std::size_t row = 0;
        while (row < tool.rows.size() &&
               tool.rows[row].number + referee.spiceNumberOffset != *line.position) {
            ++row;
        }
        ASSERT_LT(row, tool.rows.size()) << "no position " << *line.position;
        const auto& [red, black] = kMeterLeads.at(line.between);
        const std::vector<Branch> circuit = referee.circuit(tool, design, row);
        if (!line.expectedOhm) {
            const bool grounded = std::ranges::any_of(
                circuit, [](const Branch& b) { return b.from == "0" || b.to == "0"; });
            EXPECT_FALSE(grounded) << line.between << " open at " << *line.position;
            EXPECT_FALSE(line.lowOhm || line.highOhm);
            continue;
        }
        const std::array<const std::optional<double>*, 3> ohms{&line.expectedOhm, &line.lowOhm,
                                                               &line.highOhm};
        for (std::size_t corner = 0; corner < corners.size(); ++corner) {
            compared.emplace_back(
                ohms[corner],
                netlist.add(referee.circuit(corners[corner], design, row), red, black));
        }
    }
    const auto prints = ngspicePrints(netlist.text());
    for (const auto& [ohm, index] : compared) {
        ASSERT_TRUE(ohm->has_value());
        const double spiceOhm = netlist.ohms(index, prints);
        const double difference = relativeDifference(**ohm, spiceOhm);
        EXPECT_LE(difference, kOhmTolerance)
            << "reading " << index << ": " << **ohm << ", ngspice " << spiceOhm;
        seen.inputOhm = std::max(seen.inputOhm, difference);
        ++seen.positions;
    }
    ++seen.designs;
}

// The finite readings of random designs of every kind, with the band of three tolerances.
TEST_P(SpiceReferee, TheCheckSheetReadsWhatNgspiceMeasures) {
    const KindReferee& referee = GetParam();
    Agreement seen;
    const std::vector<DesignCase> designs =
        drawDesigns(referee.kind, referee.choices, kCheckSheetDesignsPerKind, kSeed + 2);
    const std::array<double, 3> percents{0.1, 1, 5};
    for (std::size_t i = 0; i < designs.size(); ++i) {
        SCOPED_TRACE(designs[i].text());
        refereeCheckSheet(referee, designs[i], percents[i % percents.size()], seen);
    }
    EXPECT_EQ(seen.designs, kCheckSheetDesignsPerKind);
    std::printf("%s --check-sheet: %zu designs, %zu readings; largest difference %.3g "
                "(relative)\n",
                referee.kind.c_str(), seen.designs, seen.positions, seen.inputOhm);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpiceReferee, testing::ValuesIn(kindReferees()),
                         [](const testing::TestParamInfo<KindReferee>& info) {
                             return info.param.kind;
                         });

} // namespace
} // namespace stepatt::test
