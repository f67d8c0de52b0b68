// SPDX-License-Identifier: GPL-3.0-or-later
// The referee of balanced attenuators: random balanced designs of every kind and form, each
// leg's parts perturbed so that the legs differ, every position's circuit in ngspice driven once
// by a differential source and once by a common-mode one, into RLa between the outputs and Zcm
// from each to ground; ngspice's differential, common-mode and common-mode-to-differential gains
// against the network's own.
#include "calc/network/balanced.h"
#include "calc/network/ladder.h"
#include "calc/network/relay.h"
#include "calc/network/series_chain.h"
#include "calc/network/shunt.h"
#include "tests/support/text_lines.h"
#include "tests/tools/ngspice_run.h"
#include "tests/tools/tool_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace stepatt::network {
namespace {

// In dB, for every level and common-mode gain compared here. As a ratio it is about 1.15e-7, since
// 10^(1e-6/20) - 1 = 1.15e-7.
constexpr double kDbAgreement = 1e-6;
// The least tolerance on the common-mode-to-differential voltage. The common-mode source is 1 V,
// so volts and gain are the same number.
constexpr double kAcdVolt = 2e-11;
constexpr long double kInfinite = std::numeric_limits<long double>::infinity();

// Seventeen significant digits let any double read back unchanged. An infinite value prints as
// "inf", which suits a description but not a netlist, so positionCopies leaves infinite resistors
// out.
std::string value(long double number) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17Lg", number);
    return text;
}

// The sign of the ratio is lost, and a ratio of 0 gives minus infinity rather than an error, so
// callers check for infinities before they compare.
double db(double ratio) {
    return 20 * std::log10(std::fabs(ratio));
}

// A random design: its inputs (the law's taps kept here) and its balanced form.
struct RandomDesign {
    // Borrowed: the kind must outlive the design.
    const Kind* kind = nullptr;
    std::vector<long double> taps;
    NetworkInputs inputs;
    BalancedInputs balanced;
    Surroundings surroundings;
    std::string description;
};

// Every choice comes from the one generator, so adding, removing or reordering a draw changes all
// designs after it. The inputs come back without their law; the test sets that from the taps.
RandomDesign randomDesign(const Kind& kind, BalancedForm form, std::mt19937_64& random) {
    const auto uniform = [&](long double low, long double high) {
        return std::uniform_real_distribution<long double>(low, high)(random);
    };
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    RandomDesign design;
    design.kind = &kind;
    // Taps start at 0 and rise by 0.5 to 8 each time, so they are strictly increasing and nine
    // positions reach 64 at most.
    const int positions = std::uniform_int_distribution(2, 9)(random);
    design.taps.push_back(0);
    for (int i = 1; i < positions; ++i) {
        design.taps.push_back(design.taps.back() + uniform(0.5L, 8));
    }
    const long double impedance = std::round(uniform(1000, 30000));
    // The H form may be loaded down to 1.5 times its impedance, separate legs only to 3 times.
    // With 10000 Ω that is 15000 or 30000 Ω at the least, and 200000 Ω at the most for both.
    const long double load =
        std::round(impedance * uniform(form == BalancedForm::H ? 1.5L : 3, 20));
    // About a third of the designs have no source resistance, which exercises the zero-ohm branch
    // of the netlist writer.
    const long double source = chance(0.3) ? 0 : std::round(uniform(10, 1200));
    NetworkInputs& inputs = design.inputs;
    inputs.common.totalOhm = impedance;
    inputs.common.series = chance(0.5) ? &kE24Series : &kE96Series;
    inputs.common.loadOhm = load;
    inputs.parameters.set(kImpedanceParameter, impedance);
    inputs.parameters.set(kSourceParameter, source);
    // The && skips the draw for a kind without a mute, so the sequence of draws differs from kind
    // to kind.
    inputs.parameters.set(kMuteParameter, kind.takes(kMuteParameter) && chance(0.3));
    // The upper bound is an index, so the kind must offer at least one rounding: with none, size()
    // - 1 would wrap around.
    inputs.parameters.setChoice(
        kRoundingParameter,
        roundingName(kind.roundings()[std::uniform_int_distribution<std::size_t>(
            0, kind.roundings().size() - 1)(random)]));
    // The relay parameters are set whatever the kind. The step is rounded to a half: 1.3 becomes
    // 2.6, then 3, then 1.5.
    inputs.parameters.set(kRelaySectionsParameter, std::uniform_int_distribution(2, 4)(random));
    inputs.parameters.set(kRelayStepParameter, std::round(uniform(0.5L, 3) * 2) / 2);
    inputs.parameters.set(kRelayContactParameter, 0.05L);
    if (chance(0.25)) {
        inputs.twoPart = TwoPartRule{};
    }
    // Three cases, equally likely: left empty for the default of half the load, infinite, or a
    // finite value from 1.1 to 6 times half the load. The 1.1 keeps 2 * Zcm above the load, which
    // positionCopies needs for a positive resistor between the outputs. A load of 20000 gives
    // 11000 to 60000.
    std::optional<long double> zcm;
    const int choice = std::uniform_int_distribution(0, 2)(random);
    if (choice == 1) {
        zcm = kInfinite;
    } else if (choice == 2) {
        zcm = std::round(load / 2 * uniform(1.1L, 6));
    }
    design.balanced = {form, zcm};
    design.surroundings = {load, source};
    design.description = std::string(kind.name()) + " " + std::string(balancedFormName(form)) +
                         ", Z " + value(impedance) + ", RL " + value(load) + ", Rsrc " +
                         value(source) + ", Zcm " + (zcm ? value(*zcm) : std::string("RL/2")) +
                         ", " + std::to_string(positions) + " positions";
    return design;
}

// "x3p7": the circuits of design 3's position 7. Appended rather than concatenated: g++ 12 warns
// of an overflow in "x" + std::string.
std::string copyName(std::size_t design, std::size_t position) {
    std::string name = "x";
    name += std::to_string(design);
    name += 'p';
    name += std::to_string(position);
    return name;
}

// The node of one copy of a circuit: ground is every copy's.
std::string node(const std::string& copy, const std::string& name) {
    return name == "0" ? name : copy + "_" + name;
}

// One position's circuit, once driven by +1/2 and -1/2 (copy "<name>d"), once by 1 and 1
// (copy "<name>c"), each input behind half the source, the load as RLa and Zcm.
std::string positionCopies(const std::string& name, const BalancedNetwork& network,
                           std::size_t position, std::span<const long double> values,
                           const Surroundings& surroundings) {
    const long double zcm = network.commonModeOhm(surroundings);
    // The load has to be present; randomDesign always sets one.
    const long double load = *surroundings.loadOhm;
    // The two Zcm in series already lie across the outputs, so RLa is what must be put in parallel
    // with them to make the whole load. For a load of 20000 and Zcm of 15000, 30000 * 20000 /
    // 10000 = 60000, and 60000 beside 30000 is 20000 again. At exactly half the load the two Zcm
    // are the load, the divisor would be 0, and no RLa is needed.
    const long double across = std::isinf(zcm)   ? load
                               : 2 * zcm == load ? kInfinite
                                                 : 2 * zcm * load / (2 * zcm - load);
    std::string text;
    int count = 0;
    // The count runs on through both copies, so no element name repeats. Zero ohms becomes a 0 V
    // source, an ideal short, because SPICE does not treat a resistor of 0 Ω as one.
    const auto resistor = [&](const std::string& copy, const std::string& from,
                              const std::string& to, long double ohm) {
        const std::string element = copy + "_" + std::to_string(++count);
        if (ohm == 0) {
            text += "V" + element + ' ' + node(copy, from) + ' ' + node(copy, to) + " DC 0\n";
        } else {
            text += "R" + element + ' ' + node(copy, from) + ' ' + node(copy, to) + ' ' +
                    value(ohm) + '\n';
        }
    };
    // These drives make the output voltages the gains themselves: the inputs differ by 1 V in the
    // first copy and average 1 V in the second, so nothing has to be divided by an input.
    for (const auto& [suffix, hot, cold] : {std::tuple{"d", "0.5", "-0.5"}, {"c", "1", "1"}}) {
        const std::string copy = name + suffix;
        text += "V" + copy + "_hot " + node(copy, "src_hot") + " 0 DC " + hot + '\n';
        text += "V" + copy + "_cold " + node(copy, "src_cold") + " 0 DC " + cold + '\n';
        resistor(copy, "src_hot", "in_hot", surroundings.sourceOhm / 2);
        resistor(copy, "src_cold", "in_cold", surroundings.sourceOhm / 2);
        // An element that names a part takes its value from `values`, the perturbed ones; any
        // other brings its own fixed resistance.
        for (const CircuitElement& element : network.circuit(position)) {
            resistor(copy, element.from, element.to,
                     element.part ? values[*element.part] : element.ohm);
        }
        // An infinite resistance is an open circuit, written by leaving the element out.
        if (!std::isinf(across)) {
            resistor(copy, "out_hot", "out_cold", across);
        }
        if (!std::isinf(zcm)) {
            resistor(copy, "out_hot", "0", zcm);
            resistor(copy, "out_cold", "0", zcm);
        }
    }
    return text;
}

// A missing name fails the test but does not stop it. The failure matters because the 0 returned
// could pass a check that expects a tiny voltage.
double printed(const std::map<std::string, double>& prints, const std::string& name) {
    const auto found = prints.find(name);
    if (found == prints.end()) {
        ADD_FAILURE() << "ngspice printed no " << name;
        return 0;
    }
    return found->second;
}

struct FormCase {
    const Kind* kind;
    BalancedForm form;
};

class BalancedReferee : public ::testing::TestWithParam<FormCase> {};

TEST_P(BalancedReferee, NgspiceAgreesOnEveryPositionOfRandomDesignsWithUnequalLegs) {
    const FormCase& param = GetParam();
    // A fixed seed for each form and length of name, so a failing design comes back on the next
    // run.
    std::mt19937_64 random(27 + static_cast<int>(param.form) * 100 +
                           std::string(param.kind->name()).size());
    constexpr int kDesigns = 12;
    // Three parallel lists: index d is the same design in each, and also the number in its node
    // names.
    std::vector<RandomDesign> designs;
    std::vector<std::unique_ptr<BalancedNetwork>> networks;
    std::vector<std::vector<long double>> values;
    std::string netlist = "* balanced referee\n";
    while (designs.size() < kDesigns) {
        RandomDesign design = randomDesign(*param.kind, param.form, random);
        // The law must be in place before designBalanced reads the inputs.
        design.inputs.common.law = TapLaw{design.taps};
        std::unique_ptr<BalancedNetwork> network;
        try {
            network = designBalanced(*design.kind, design.inputs, design.balanced);
        } catch (const InputError&) {
            continue; // a load the kind cannot drive: draw another
        }
        // Both rejections come before anything is added to the netlist or the lists, so a rejected
        // draw leaves no gap in the numbering.
        if (!network->complete()) {
            continue;
        }
        // Each part moves by up to 1 % on its own, 1000 Ω to somewhere from 990 to 1010. Equal
        // legs would turn no common mode into a differential signal and leave that gain untested.
        // The same values go to ngspice and to balancedLevels, so both judge one circuit.
        std::vector<long double> perturbed = network->standardOhm();
        for (long double& ohm : perturbed) {
            ohm *= 1 + std::uniform_real_distribution<long double>(-0.01L, 0.01L)(random);
        }
        // The size before the push below is the index this design will get, so the pushes have to
        // stay after this loop.
        for (std::size_t p = 0; p < network->positionCount(); ++p) {
            netlist += positionCopies(copyName(designs.size(), p), *network, p, perturbed,
                                      design.surroundings);
        }
        designs.push_back(std::move(design));
        networks.push_back(std::move(network));
        values.push_back(std::move(perturbed));
    }
    // All copies share only ground, so a single operating point solves every position of every
    // design.
    netlist += std::string(".control\n") + test::kAllDigits + "op\nprint all\nquit\n.endc\n.end\n";
    const std::map<std::string, double> prints = test::ngspicePrints(netlist);
    for (std::size_t d = 0; d < designs.size(); ++d) {
        const BalancedNetwork& network = *networks[d];
        const std::vector<BalancedLevel> figures =
            network.balancedLevels(values[d], designs[d].surroundings);
        for (std::size_t p = 0; p < figures.size(); ++p) {
            const std::string copy = copyName(d, p);
            // The difference dh - dc is the differential gain, the mean of ch and cc the
            // common-mode gain, and ch - cc what common mode turns into differential. Outputs of
            // 0.25 and -0.25 give 0.5, or -6.02 dB.
            const double dh = printed(prints, copy + "d_out_hot");
            const double dc = printed(prints, copy + "d_out_cold");
            const double ch = printed(prints, copy + "c_out_hot");
            const double cc = printed(prints, copy + "c_out_cold");
            SCOPED_TRACE(designs[d].description + ", position " + std::to_string(p));
            const BalancedLevel& own = figures[p];
            // A silent position has no finite level to compare, so its voltage is held near zero
            // instead, and its common-mode rejection is not checked.
            if (std::isinf(own.level.actualDb)) {
                EXPECT_LT(std::fabs(dh - dc), 1e-12);
            } else {
                EXPECT_NEAR(own.level.actualDb, db(dh - dc), kDbAgreement);
                // Legs that differ in no part the position uses reject common mode whole, but
                // for the last bits of each side's arithmetic.
                const double cmrr = db((dh - dc) / (ch - cc));
                // The smaller figure is the finite one, if there is one. A leftover of 1e-16 V
                // beside a gain of 0.5 is about 314 dB and passes.
                if (std::isinf(own.cmrrDb) || std::isinf(cmrr)) {
                    EXPECT_GT(std::min<double>(own.cmrrDb, cmrr), 250);
                } else {
                    // Acd is the difference of two node voltages that ngspice solves in double,
                    // each to some 1e-11 V beside a relay's 0.05 Ω contacts: held to 1e-6 dB
                    // or to kAcdVolt, whichever is wider.
                    const double ownAcd =
                        (dh - dc) / static_cast<double>(std::pow(10.0L, own.cmrrDb / 20));
                    // For an Acd of 1e-2 the relative part allows 1.15e-9 V and decides; for 1e-5
                    // it would allow only 1.15e-12 V, so the fixed floor takes over.
                    const double reach = std::max(
                        kAcdVolt, std::fabs(ownAcd) * (std::pow(10, kDbAgreement / 20) - 1));
                    // Only magnitudes are compared, since a figure in dB carries no sign.
                    EXPECT_NEAR(std::fabs(ownAcd), std::fabs(ch - cc), reach)
                        << "CMRR " << own.cmrrDb << " dB, ngspice's " << cmrr << " dB";
                }
            }
            if (std::isinf(own.commonModeDb)) {
                EXPECT_EQ(ch + cc, 0);
            } else {
                EXPECT_NEAR(own.commonModeDb, db((ch + cc) / 2), kDbAgreement);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, BalancedReferee,
                         ::testing::Values(FormCase{&seriesChainKind(), BalancedForm::Legs},
                                           FormCase{&shuntKind(), BalancedForm::Legs},
                                           FormCase{&ladderKind(), BalancedForm::Legs},
                                           FormCase{&relayKind(), BalancedForm::Legs},
                                           FormCase{&ladderKind(), BalancedForm::H},
                                           FormCase{&shuntKind(), BalancedForm::H}),
                         [](const auto& info) {
                             // GoogleTest needs these names unique and made of letters, digits and
                             // underscores. The form is part of the name because ladder and shunt
                             // appear twice.
                             return std::string(info.param.kind->name()) + "_" +
                                    std::string(balancedFormName(info.param.form));
                         });

// The tool's --spice netlist of a balanced position, run in ngspice as written: its two
// analyses give the tool's level and common-mode gain.
TEST(BalancedSpiceNetlist, NgspicePrintsTheToolsLevelAndCommonModeGain) {
    // The kind must stay the second argument: the loop reads it from there.
    const std::vector<std::vector<std::string>> designs{
        {"--kind", "ladder", "--impedance", "10k", "--balanced", "h", "--source", "600",
         "--common-mode", "80k"},
        {"--kind", "shunt", "--impedance", "10k", "--balanced", "legs", "--source", "600",
         "--common-mode", "200k"},
        {"--kind", "relay", "--impedance", "4k7", "--balanced", "legs", "--sections", "2",
         "--step-db", "4", "--contact", "0.1"}};
    // A copy for each design, since the loop appends to it.
    for (std::vector<std::string> args : designs) {
        args.insert(args.end(), {"--load", "100k"});
        const bool relay = args[1] == "relay";
        if (!relay) {
            // The step count and the dB per step; the relay has its own --sections and --step-db
            // instead.
            args.insert(args.end(), {"3", "6"});
        }
        std::vector<std::string> csvArgs = args;
        csvArgs.push_back("--csv");
        const test::ToolResult csv = test::runTool(csvArgs);
        // A failed run ends the test here, before its output is split and indexed.
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        const std::vector<std::string> rows = test::lines(csv.out);
        // Row 0 is the header. The first field of each later row names the position and is handed
        // back to --spice as it stands.
        for (std::size_t row = 1; row < rows.size(); ++row) {
            const std::vector<std::string> figures = test::fields(rows[row]);
            std::vector<std::string> spiceArgs = args;
            spiceArgs.insert(spiceArgs.end(), {"--spice", figures[0]});
            const test::ToolResult spice = test::runTool(spiceArgs);
            ASSERT_EQ(spice.exitCode, 0) << spice.err;
            const std::map<std::string, double> prints = test::ngspicePrints(spice.out);
            SCOPED_TRACE(spice.out);
            // actual_db is the third column, the relay's fourth (code, mask, target_db, ...).
            EXPECT_NEAR(db(printed(prints, "ad")), std::stod(figures[relay ? 3 : 2]), kDbAgreement);
            // The common-mode gain is read as the last column, so a column added after it would
            // break this check.
            EXPECT_NEAR(db(printed(prints, "cm")), std::stod(figures.back()), kDbAgreement);
            // The parts are not perturbed here, so the legs match and the conversion should
            // vanish. The bound is in volts because the dB of 0 is infinite.
            EXPECT_LT(std::fabs(printed(prints, "acd")), 1e-12);
        }
    }
}

} // namespace
} // namespace stepatt::network
