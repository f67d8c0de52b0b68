// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/ohmmeter_netlist.h"

#include "tests/tools/ngspice_run.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace stepatt::test {
namespace {

std::string value(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
}

} // namespace

std::size_t OhmmeterNetlist::add(const std::vector<Branch>& circuit, const std::string& red,
                                 const std::string& black) {
    const std::size_t index = m_redNodes.size();
    // Appended rather than concatenated: g++ 12 warns of an overlap in "x" + std::string.
    std::string copy = "m";
    copy += std::to_string(index);
    const auto node = [&](const std::string& name) {
        if (name == black) {
            return std::string("0");
        }
        return copy + "_" + (name == "0" ? std::string("gnd") : name);
    };
    m_elements += "* reading ";
    m_elements += copy + ": " + red + "-" + black + "\n";
    for (const Branch& branch : circuit) {
        const std::string name = copy + "_" + std::to_string(++m_branches);
        const std::string nodes = node(branch.from) + ' ' + node(branch.to);
        if (branch.ohm) {
            m_elements += "R" + name + ' ' + nodes + ' ' + value(*branch.ohm) + '\n';
        } else {
            m_elements += "V" + name + ' ' + nodes + " DC 0\n";
        }
    }
    m_elements += "I" + copy + "_meter 0 " + node(red) + " DC 1\n";
    m_redNodes.push_back(node(red));
    return index;
}

std::string OhmmeterNetlist::text() const {
    return "* the ohmmeter's readings\n" + m_elements + ".control\n" + kAllDigits + "op\n" +
           "print all\nquit\n.endc\n.end\n";
}

double OhmmeterNetlist::ohms(std::size_t index, const std::map<std::string, double>& prints) const {
    const auto found = prints.find(m_redNodes.at(index));
    if (found == prints.end()) {
        ADD_FAILURE() << "ngspice printed no " << m_redNodes.at(index);
        return 0;
    }
    return found->second;
}

} // namespace stepatt::test
