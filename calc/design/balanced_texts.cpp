// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/balanced_texts.h"

#include "calc/design/export_numbers.h"
#include "calc/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace stepatt::design {
namespace {

// Adds a balanced network's own figures to the CSV and JSON its kind has written, and writes the
// closing report lines and a SPICE netlist of both legs. kindView gives the design in the form the
// kind's texts read; their finished CSV or JSON is then matched by position with balancedFigures
// and extended. The balanced network is read through balancedOf, which dereferences
// design.balanced without a check, so that pointer must be set on entry. The view from kindView
// has it cleared and must not be passed back in.
const network::BalancedNetwork& balancedOf(const WorkedDesign& design) {
    return *design.balanced;
}

long double commonModeOhm(const WorkedDesign& design) {
    return balancedOf(design).commonModeOhm(design.surroundings);
}

// RLa: the part of the load between the outputs, infinite where there is none.
long double acrossLoadOhm(const WorkedDesign& design) {
    // No given load counts as an open circuit, infinite ohms.
    const long double load =
        design.surroundings.loadOhm.value_or(std::numeric_limits<long double>::infinity());
    // The two common-mode resistors to ground sit in series across the outputs, so they already
    // load them with 2 Zcm. RLa is what must stand in parallel with that to give the wanted load:
    // for a load of 10k and Zcm of 10k, 20k * 10k / (20k - 10k) = 20k, and 20k in parallel with
    // 20k is 10k again.
    const long double zcm = commonModeOhm(design);
    if (std::isinf(zcm)) {
        return load;
    }
    // Here the common-mode pair alone makes up the load. Without this case the division below
    // would be by zero.
    if (2 * zcm == load) {
        return std::numeric_limits<long double>::infinity();
    }
    return 2 * zcm * load / (2 * zcm - load);
}

// Gives nothing for a position past the end of the tolerance figures, which is the case for all
// positions while that list is empty.
std::optional<long double> cmrrOf(const WorkedDesign& design, std::size_t position) {
    const std::vector<TapTolerance>& taps = design.analysis.tolerance;
    return position < taps.size() ? taps[position].cmrrP95Db : std::nullopt;
}

// Splits at newlines without keeping them. A newline at the end of the text adds no empty last
// entry, so the size is the header plus the rows of a table.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        all.push_back(line);
    }
    return all;
}

// SPICE tells an element's type from the first letter of its name, so a name that does not begin
// with R gets one in front: "S1" becomes "RS1".
std::string resistor(const std::string& name, const std::string& from, const std::string& to,
                     long double ohm) {
    return (name.starts_with('R') ? name : "R" + name) + ' ' + from + ' ' + to + ' ' +
           csvNumber(ohm) + '\n';
}

} // namespace

WorkedDesign kindView(const WorkedDesign& design) {
    WorkedDesign view = design;
    // An aliasing shared_ptr: it points at the network inside the balanced one but shares
    // ownership with design.network, so the view keeps the whole object alive. A shared_ptr made
    // from the bare address would delete a member it does not own.
    view.network =
        std::shared_ptr<const network::Network>(design.network, &balancedOf(design).unbalanced());
    view.balanced = nullptr;
    return view;
}

// An incomplete design gives an empty list instead of an error; callers compare its size with the
// table's to see whether the two match.
std::vector<network::BalancedLevel> balancedFigures(const WorkedDesign& design) {
    if (!design.complete()) {
        return {};
    }
    const network::BalancedNetwork& network = balancedOf(design);
    return network.balancedLevels(network.standardOhm(), design.surroundings);
}

std::string withBalancedColumns(const std::string& kindCsv, const WorkedDesign& design) {
    const std::vector<std::string> rows = lines(kindCsv);
    const std::vector<network::BalancedLevel> figures = balancedFigures(design);
    // One header line and one line per position are expected, so 24 positions need 25 lines. Any
    // other count goes back unchanged, which also keeps rows[p + 1] below within range.
    if (rows.size() != figures.size() + 1) {
        return kindCsv; // a message, or no table
    }
    // Decided once for the whole table, so the header and the rows have the same number of columns
    // even where a single position has no CMRR figure.
    const bool cmrr = !design.analysis.tolerance.empty();
    std::string text = rows[0] + ",cm_gain_db" + (cmrr ? ",cmrr_p95_db\n" : "\n");
    for (std::size_t p = 0; p < figures.size(); ++p) {
        text += rows[p + 1] + ',' + csvNumber(figures[p].commonModeDb);
        if (cmrr) {
            text += ',' + csvNumber(cmrrOf(design, p));
        }
        text += '\n';
    }
    return text;
}

// Rebuilds the document key by key, so that "balanced" is set just before the table of positions
// is, and copies what is not a table as it stands.
std::string withBalancedFields(const std::string& kindJson, const WorkedDesign& design) {
    const ExportJson kind = ExportJson::parse(kindJson);
    ExportJson document;
    const std::vector<network::BalancedLevel> figures = balancedFigures(design);
    for (const auto& [key, value] : kind.items()) {
        // The table goes by one of three names, depending on the kind. The size test guards the
        // indexing by position below.
        const bool table = key == "rows" || key == "positions" || key == "codes";
        if (table && value.size() == figures.size()) {
            ExportJson positions = ExportJson::array();
            for (std::size_t p = 0; p < figures.size(); ++p) {
                // Starts from a copy of the kind's row, so its own fields stay and the balanced
                // ones join them.
                ExportJson row = value[p];
                row["cm_gain_db"] = jsonNumber(figures[p].commonModeDb);
                if (!design.analysis.tolerance.empty()) {
                    row["cmrr_p95_db"] = jsonNumber(cmrrOf(design, p));
                }
                positions.push_back(std::move(row));
            }
            document["balanced"] = {
                {"form", std::string(network::balancedFormName(balancedOf(design).form()))},
                {"common_mode_ohm", jsonNumber(commonModeOhm(design))}};
            document[key] = std::move(positions);
        } else {
            document[key] = value;
        }
    }
    return jsonText(document);
}

std::string balancedReportLines(const WorkedDesign& design, std::string_view mark) {
    const network::BalancedNetwork& network = balancedOf(design);
    const std::string decimal(mark);
    std::string text;
    if (network.form() == network::BalancedForm::Legs) {
        text += "Balanced in legs: each leg, hot and cold, is the design above for half the load "
                "and half the source; the levels and impedances are differential.\n";
    } else {
        text += "Balanced H form: each series arm split into two equal halves, one in each leg, "
                "each shunt across the legs; the levels and impedances are differential.\n";
    }
    const long double zcm = commonModeOhm(design);
    text += "Common-mode impedance: " +
            (std::isinf(zcm) ? std::string("infinite") : FixedText(zcm, 0, decimal) + " ohms") +
            " per leg\n";
    const std::vector<network::BalancedLevel> figures = balancedFigures(design);
    // The range starts out inverted (lowest +inf, highest -inf), so the test after the loop holds
    // once at least one finite gain was seen. Positions of infinite gain figures are left out, and
    // with no finite one the line is dropped.
    long double lowest = std::numeric_limits<long double>::infinity();
    long double highest = -lowest;
    for (const network::BalancedLevel& figure : figures) {
        if (std::isfinite(figure.commonModeDb)) {
            lowest = std::min(lowest, figure.commonModeDb);
            highest = std::max(highest, figure.commonModeDb);
        }
    }
    if (lowest <= highest) {
        text += "Common-mode gain: " + FixedText(lowest, 2, decimal) + " .. " +
                FixedText(highest, 2, decimal) + " dB\n";
    }
    if (network.form() == network::BalancedForm::H) {
        text += "An H form passes common mode almost unattenuated: the receiver's own "
                "common-mode rejection matters.\n";
    }
    const std::vector<TapTolerance>& taps = design.analysis.tolerance;
    // Finds the position with the smallest CMRR. Positions without a figure are skipped, and the
    // strict comparison keeps the first of several equal ones.
    std::optional<std::size_t> worst;
    for (std::size_t p = 0; p < taps.size(); ++p) {
        if (taps[p].cmrrP95Db && (!worst || *taps[p].cmrrP95Db < *taps[*worst].cmrrP95Db)) {
            worst = p;
        }
    }
    // The sentence also quotes the parts' tolerance, so both must be there. That tolerance is a
    // fraction: 0.01 prints as 1 %.
    if (worst && design.tolerance) {
        const long double cmrr = *taps[*worst].cmrrP95Db;
        text +=
            "CMRR at 95 %: " + (std::isinf(cmrr) ? std::string("∞") : FixedText(cmrr, 1, decimal)) +
            " dB at the worst " + std::string(network.positionName()) + " (" +
            std::to_string(network.positionNumber(*worst)) + ") with " +
            GeneralText(design.tolerance->tolerance * 100, decimal) + " % parts\n";
    }
    return text;
}

// The netlist joins up by node names: the sources feed in_hot and in_cold, and the loads and the
// control block use out_hot and out_cold, so the elements from network.circuit must use these same
// names.
std::string balancedSpiceNetlist(const ExportInputs& inputs, const WorkedDesign& design,
                                 std::size_t position) {
    const network::BalancedNetwork& network = balancedOf(design);
    const std::vector<long double> values = network.standardOhm();
    std::string text = "* stepatt: " + std::string(design.kind->networkKind.title()) +
                       ", balanced (" + std::string(network::balancedFormName(network.form())) +
                       "), " + std::string(network.positionName()) + " " +
                       std::to_string(network.positionNumber(position)) + " of " +
                       std::to_string(network.positionCount()) + ", series " + inputs.series +
                       "\n* the differential source (hot +1/2 V, cold -1/2 V), then the "
                       "common-mode source (both 1 V)\n";
    // The differential source resistance is split evenly over the legs: 600 ohms gives 300 in
    // each. With no source resistance the voltage source drives in_hot or in_cold itself, so that
    // no 0 ohm resistor is written.
    const long double halfSource = design.surroundings.sourceOhm / 2;
    for (const char* leg : {"hot", "cold"}) {
        const std::string input =
            halfSource > 0 ? std::string("src_") + leg : "in_" + std::string(leg);
        // The +0.5 V and -0.5 V differ by 1 V, so the output difference is the differential gain
        // itself. The control block later alters "vhot" and "vcold" to 1 V each; SPICE ignores
        // case, but the names must otherwise stay the same as here.
        text += std::string("V") + leg + ' ' + input + " 0 DC " +
                (std::string(leg) == "hot" ? "0.5 AC 0.5\n" : "-0.5 AC 0.5 180\n");
        if (halfSource > 0) {
            text += resistor(std::string("Rsource_") + leg, input, "in_" + std::string(leg),
                             halfSource);
        }
    }
    int wires = 0;
    for (const network::CircuitElement& element : network.circuit(position)) {
        // A two-part value as its result: the parts list and the bill give its parts.
        if (element.part || element.ohm > 0) {
            // An element that stands for a part takes that part's standard value by index; another
            // one carries its own ohms.
            text += resistor(element.name, element.from, element.to,
                             element.part ? values[*element.part] : element.ohm);
        } else {
            // A connection of zero ohms becomes a 0 V source, which joins its two nodes without a
            // resistor of no value. The running number keeps the names apart.
            text += "Vwire" + std::to_string(++wires) + '_' + element.name + ' ' + element.from +
                    ' ' + element.to + " DC 0\n";
        }
    }
    const long double across = acrossLoadOhm(design);
    if (std::isfinite(across)) {
        // Left out where the common-mode pair makes up the whole load or there is no load to
        // place.
        text += resistor("Rload", "out_hot", "out_cold", across);
    }
    const long double zcm = commonModeOhm(design);
    if (std::isfinite(zcm)) {
        // One Zcm from each output to ground. Together they add 2 Zcm across the outputs, which
        // acrossLoadOhm has already taken out of Rload.
        text += resistor("Rcm_hot", "out_hot", "0", zcm);
        text += resistor("Rcm_cold", "out_cold", "0", zcm);
    }
    if (inputs.capacitancePf) {
        text += "Cload out_hot out_cold " + csvNumber(*inputs.capacitancePf) + "p\n";
    }
    // ad: the differential gain; acd: the common mode's into the differential output; cm: the
    // common mode's to the outputs. Every digit, and ngspice done once they are printed.
    return text + ".control\nset numdgt=17\nop\nlet ad = v(out_hot)-v(out_cold)\nprint ad\n"
                  "alter vhot dc = 1\nalter vcold dc = 1\nop\n"
                  "let acd = v(out_hot)-v(out_cold)\nlet cm = (v(out_hot)+v(out_cold))/2\n"
                  "print acd cm\nquit\n.endc\n.end\n";
}

} // namespace stepatt::design
