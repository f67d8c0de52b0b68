// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/network_texts.h"

#include "calc/design/export_numbers.h"
#include "calc/design/extended_text.h"
#include "calc/design/value_text.h"
#include "calc/text/number_text.h"

#include <cmath>
#include <cstdio>

namespace stepatt::design {
namespace {

// A resistor of the netlist, its name starting with R, which the parts' names mostly do already.
std::string resistorLine(const std::string& name, const std::string& from, const std::string& to,
                         long double ohm) {
    // SPICE reads an element's kind from the first letter of its name, so a name without a leading
    // capital R gets one in front: "Rs1" stays as it is, "x1" becomes "Rx1".
    return (name.starts_with('R') ? name : "R" + name) + ' ' + from + ' ' + to + ' ' +
           csvNumber(ohm) + '\n';
}

// A two-part value's parts between the element's nodes: in series through a node of their own,
// or side by side.
std::string pairLines(const network::Part& part, const network::CircuitElement& element) {
    // This needs a pair: for a Single, physicalNames() gives one name and names[1] would lie past
    // the end. spiceNetlist() therefore comes here only for the other combinations.
    const std::vector<std::string> names = physicalNames(part);
    if (part.combination == Combination::Series) {
        // The middle node takes its name from the element, so two pairs in one netlist stay apart
        // as long as their elements' names differ. With the same node name SPICE would join them
        // there.
        const std::string middle = element.name + "_mid";
        return resistorLine(names[0], element.from, middle, part.pieceOhm[0]) +
               resistorLine(names[1], middle, element.to, part.pieceOhm[1]);
    }
    // Any combination but Series is written side by side. Both lines use the same two nodes, and
    // the "a" and "b" of the names keep them two elements.
    return resistorLine(names[0], element.from, element.to, part.pieceOhm[0]) +
           resistorLine(names[1], element.from, element.to, part.pieceOhm[1]);
}

// A value in a message, to `digits` significant digits: "1e-508", "-1377.22".
std::string briefText(long double value, int digits = 6) {
    char text[48];
    // The precision goes in through the asterisk as an int, and the L is needed for a long double.
    // The digit counts used here, 6 and 9, fit the buffer with sign, point and exponent.
    std::snprintf(text, sizeof text, "%.*Lg", digits, value);
    return text;
}

// Position 0 gives an empty text rather than "0"; the caller still writes the commas around it, so
// the row keeps its number of fields.
std::string positionText(int position) {
    return position == 0 ? std::string() : std::to_string(position);
}

} // namespace

std::vector<std::string> physicalNames(const network::Part& part) {
    if (part.combination == Combination::Single) {
        return {part.name};
    }
    return {part.name + 'a', part.name + 'b'};
}

namespace {

// A part's value with `between` before a pair's second part and before the "= " of its result.
std::string valueText(const network::Part& part, std::string_view mark, int resultDigits,
                      std::string_view between) {
    // A single value has no result to work out, so `between` and `resultDigits` play no part and
    // the one-line and three-line forms come out the same.
    if (part.combination == Combination::Single) {
        return builderText(part.standardOhm, mark);
    }
    // The sign brings only the space after it; the space or line break before it comes from
    // `between`. For 1 kΩ beside 6.8 kΩ the result shown is 1000 × 6800 / 7800 = 871.795 Ω.
    const std::string join = part.combination == Combination::Series ? "+ " : "∥ ";
    return builderText(part.pieceOhm[0], mark) + std::string(between) + join +
           builderText(part.pieceOhm[1], mark) + std::string(between) + "= " +
           resistanceText(part.standardOhm, resultDigits, mark);
}

} // namespace

std::string partValueText(const network::Part& part, std::string_view mark, int resultDigits) {
    return valueText(part, mark, resultDigits, " ");
}

std::string partValueLines(const network::Part& part, std::string_view mark, int resultDigits) {
    return valueText(part, mark, resultDigits, "\n");
}

void addPairJson(ExportJson& json, const network::Part& part) {
    if (part.combination == Combination::Single) {
        return;
    }
    json["combination"] = std::string(combinationName(part.combination));
    json["parts_ohm"] = {jsonNumber(part.pieceOhm[0]), jsonNumber(part.pieceOhm[1])};
}

std::string twoPartText(const network::Network& network, std::string_view mark) {
    std::string text;
    for (const network::Part& part : network.parts()) {
        if (part.combination != Combination::Single) {
            // The plus is added by hand, for zero too, so that an error of 0.5 reads "+0.50 %".
            const std::string sign = part.errorPercent >= 0 ? "+" : "";
            text += "  " + part.name + " = " + partValueText(part, mark) + " (" + sign +
                    FixedText(part.errorPercent, 2, std::string(mark)) + " %)\n";
        }
    }
    return text.empty() ? text : "Two-part values:\n" + text;
}

std::string partsCsv(const WorkedDesign& design) {
    std::string text(kPartsCsvColumns);
    // The extra headings must come in the order in which the loop below adds the fields,
    // combination before leg, and under the same two flags. Otherwise headings and rows would no
    // longer match.
    text += design.twoPart ? ",combination" : "";
    text += design.balanced ? ",leg\n" : "\n";
    for (const network::Part& part : design.network->parts()) {
        const std::vector<long double> values = network::physicalOhm(part);
        const std::vector<std::string> names = physicalNames(part);
        // The names are read by the index of the values, so physicalOhm() may give no more entries
        // than physicalNames() does: one for a Single, two for a pair.
        for (std::size_t i = 0; i < values.size(); ++i) {
            text += names[i] + ',' + (part.arm == network::Arm::Series ? "series" : "shunt") + ',' +
                    positionText(part.position) + ',' + csvNumber(part.desiredOhm) + ',' +
                    csvNumber(values[i]) + ',' + csvNumber(part.errorPercent);
            if (design.twoPart) {
                text += ',';
                text += combinationName(part.combination);
            }
            if (design.balanced) {
                text += ',';
                text += network::legName(part.leg);
            }
            text += '\n';
        }
    }
    return text;
}

// Looks at the parts of the position first and at its level last, and returns the first problem it
// meets, so a message names one cause even where several apply.
std::optional<std::string> spiceProblem(const WorkedDesign& design, std::size_t position) {
    const network::Network& network = *design.network;
    const std::string where = std::string(network.positionName()) + " " +
                              std::to_string(network.positionNumber(position));
    const std::vector<long double> values = network.standardOhm();
    for (const network::CircuitElement& element : network.circuit(position)) {
        // Wires and plain resistances, such as an element that carries only its own `ohm`, have no
        // part and are passed over.
        if (!element.part) {
            continue;
        }
        const long double ohms = values[*element.part];
        const std::string part = element.name + " of " + briefText(ohms) + " Ω";
        // Written as a negation so that NaN is caught as well: it would fail `ohms <= 0`, and both
        // range comparisons below too.
        if (!(ohms > 0)) {
            return where + " holds " + part + ", which is no resistor";
        }
        if (ohms < kSpiceSmallestOhm || ohms > kSpiceLargestOhm) {
            return where + " holds " + part + ", beyond the " + briefText(kSpiceSmallestOhm) +
                   " to " + briefText(kSpiceLargestOhm) + " Ω that SPICE's numbers hold";
        }
    }
    const long double levelDb = design.analysis.positions[position].level.actualDb;
    // A level of minus infinity is let through: spiceNetlist() has its own way to print a silent
    // position. The limit follows from 20 dB per decade: 6000 dB down from 1 V is 1e-300 V.
    if (levelDb < -kSpiceDeepestDb && std::isfinite(levelDb)) {
        // Nine digits keep a level just past the limit apart from it: 6000.001 would read "6000"
        // with the usual six.
        return where + " is " + briefText(-levelDb, 9) + " dB down, deeper than the " +
               briefText(kSpiceDeepestDb) + " dB that SPICE's numbers hold";
    }
    return std::nullopt;
}

std::string spiceNetlist(const ExportInputs& inputs, const WorkedDesign& design,
                         std::size_t position) {
    const network::Network& network = *design.network;
    // `position` counts from 0, while the title shows the network's own number for it.
    return spiceNetlist(inputs, design, position,
                        std::string(design.kind->networkKind.title()) + ", " +
                            std::string(network.positionName()) + " " +
                            std::to_string(network.positionNumber(position)) + " of " +
                            std::to_string(network.positionCount()));
}

std::string spiceNetlist(const ExportInputs& inputs, const WorkedDesign& design,
                         std::size_t position, const std::string& title) {
    const network::Network& network = *design.network;
    const std::vector<long double> values = network.standardOhm();
    std::string text = "* stepatt: " + title + ", series " + inputs.series + "\n";
    const long double source = design.surroundings.sourceOhm;
    if (source > 0) {
        text += "V1 src 0 DC 1 AC 1\nRsource src in " + csvNumber(source) + "\n";
    } else {
        // Without a source impedance the source drives node "in" itself, and no resistor of 0 Ω is
        // written.
        text += "V1 in 0 DC 1 AC 1\n";
    }
    // The running number keeps the names of the wires different from one another, whatever their
    // elements are called.
    int wires = 0;
    for (const network::CircuitElement& element : network.circuit(position)) {
        // Pairs must be tested first: the next branch would accept them too and write the combined
        // value as a single resistor.
        if (element.part && network.parts()[*element.part].combination != Combination::Single) {
            text += pairLines(network.parts()[*element.part], element);
        } else if (element.part || element.ohm > 0) {
            // A resistor's name starts with R, which the parts' names mostly do already.
            const std::string name =
                element.name.starts_with('R') ? element.name : "R" + element.name;
            // An element with a part takes its ohms from `values`, by the same index as parts();
            // one without a part gets here only with an `ohm` above 0. At 0 it becomes a wire
            // below.
            text += name + ' ' + element.from + ' ' + element.to + ' ' +
                    csvNumber(element.part ? values[*element.part] : element.ohm) + '\n';
        } else {
            // A wire: a source of 0 V, the way SPICE joins two nodes.
            text += "Vwire" + std::to_string(++wires) + '_' + element.name + ' ' + element.from +
                    ' ' + element.to + " DC 0\n";
        }
    }
    if (design.surroundings.loadOhm) {
        text += "Rload out 0 " + csvNumber(*design.surroundings.loadOhm) + '\n';
    }
    // The "p" is SPICE's suffix for pico, so the figure in pF goes out unconverted: 100 becomes
    // "100p".
    if (inputs.capacitancePf) {
        text += "Cload out 0 " + csvNumber(*inputs.capacitancePf) + "p\n";
    }
    // The operating point gives the level at every node for 1 V in; the sweep the response, in
    // dB but where the position has no output, whose dB is no number.
    const long double levelDb = design.analysis.positions[position].level.actualDb;
    // Only minus infinity counts as silent. The decibels of a zero output would be the logarithm
    // of 0, so the plain magnitude is printed there.
    const bool silent = std::isinf(levelDb) && levelDb < 0;
    return text + ".op\n.ac dec 20 10 100k\n.print ac " + (silent ? "vm(out)" : "vdb(out)") +
           " vp(out)\n.end\n";
}

} // namespace stepatt::design
