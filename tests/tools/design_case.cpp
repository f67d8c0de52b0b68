// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/design_case.h"

#include <cstdio>
#include <random>

namespace stepatt::test {
namespace {

// Turns lists of choices into a reproducible set of report-tool designs and writes each one as a
// command line. drawDesigns() spreads every list over the designs with evenly(), one shuffle per
// list from a single generator, and joins the picks by index. arguments() then leaves out what
// stands at its default, and text() joins its result with spaces. Resistances are printed with 17
// significant digits, enough for a double to read back unchanged.
std::string ohmArgument(double ohm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", ohm);
    return text;
}

// `count` entries of `choices`, each as often as the next, in an order `random` shuffles (a
// Fisher-Yates shuffle of its own: std::shuffle may order differently on another library).
template <typename Value>
std::vector<Value> evenly(const std::vector<Value>& choices, std::size_t count,
                          std::mt19937& random) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < count; ++i) {
        // `choices` needs an entry whenever `count` is above zero, as the index is taken modulo
        // its size. Three choices and a count of 7 give 0 1 2 0 1 2 0: the first is used once more
        // than the others.
        order.push_back(i % choices.size());
    }
    for (std::size_t i = count; i > 1; --i) {
        std::swap(order[i - 1], order[random() % i]);
    }
    std::vector<Value> picks;
    for (const std::size_t choice : order) {
        picks.push_back(choices[choice]);
    }
    return picks;
}

} // namespace

std::vector<std::string> DesignCase::arguments() const {
    std::vector<std::string> args{"--kind", kind, "--series", series};
    if (impedanceOhm) {
        args.insert(args.end(), {"--impedance", ohmArgument(*impedanceOhm)});
    }
    // An optional load is passed whenever it is set, even at 0; the source below is a plain
    // number, where 0 means no option.
    if (surroundings.loadOhm) {
        args.insert(args.end(), {"--load", ohmArgument(*surroundings.loadOhm)});
    }
    if (surroundings.sourceOhm != 0) {
        args.insert(args.end(), {"--source", ohmArgument(surroundings.sourceOhm)});
    }
    if (mute) {
        args.emplace_back("--mute");
    }
    if (!rounding.empty()) {
        args.insert(args.end(), {"--rounding", rounding});
    }
    if (contactOhm != 0) {
        args.insert(args.end(), {"--contact", ohmArgument(contactOhm)});
    }
    if (twoPart) {
        args.emplace_back("--two-part");
    }
    args.insert(args.end(), law.begin(), law.end());
    return args;
}

std::string DesignCase::text() const {
    std::string line = "stepatt-report";
    for (const std::string& argument : arguments()) {
        line += ' ' + argument;
    }
    return line;
}

std::vector<DesignCase> drawDesigns(const std::string& kind, const DesignChoices& choices,
                                    std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    // The draws share one generator, so their order is part of what a seed means: moving or adding
    // one changes the lists drawn after it.
    const auto laws = evenly(choices.laws, count, random);
    const auto impedances = evenly(choices.impedanceAndLoads, count, random);
    const auto sources = evenly(choices.sourceOhms, count, random);
    const auto mutes = evenly(choices.mutes, count, random);
    const auto roundings = evenly(choices.roundings, count, random);
    const auto contacts = evenly(choices.contactOhms, count, random);
    const auto series = evenly(choices.series, count, random);
    std::vector<DesignCase> designs;
    for (std::size_t i = 0; i < count; ++i) {
        // Filled in the order of DesignCase's members; twoPart is not drawn and keeps its false.
        // Impedance and load come from the same entry, so they stay a pair.
        designs.push_back({kind,
                           series[i],
                           laws[i],
                           impedances[i].impedanceOhm,
                           {impedances[i].loadOhm, sources[i]},
                           mutes[i],
                           roundings[i],
                           contacts[i]});
    }
    return designs;
}

} // namespace stepatt::test
