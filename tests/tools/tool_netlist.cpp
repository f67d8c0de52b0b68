// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/tool_netlist.h"

#include "tests/tools/ngspice_run.h"
#include "tests/tools/referee_netlist.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>

namespace stepatt::test {
namespace {

// The source at 1 V, then the probe at 1 A with the source at 0 V: the level, the input and
// the output impedance from two operating points, each figure under a name of its own.
constexpr const char* kOperatingPoints = "option temp=20\n"
                                         "alter v1 dc = 1\n"
                                         "op\n"
                                         "let drivenout = v(out)\n"
                                         "let drivenin = v(in)\n"
                                         "let drivencurrent = -i(v1)\n"
                                         "print drivenout drivenin drivencurrent\n"
                                         "alter v1 dc = 0\n"
                                         "alter iprobe dc = 1\n"
                                         "op\n"
                                         "let probedout = v(out)\n"
                                         "print probedout\n"
                                         "alter iprobe dc = 0\n";

// ngspice integrates the noise density over the sweep: white noise over two points at 1 Hz and
// 20001 Hz is exactly its density over 20 kHz.
constexpr const char* kNoise = "noise v(out) v1 lin 2 1 20001\nprint onoise_total\n";

std::string rollOff(double frequencyHz) {
    char text[64];
    std::snprintf(text, sizeof text, "ac lin 1 %.17g %.17g\n", frequencyHz, frequencyHz);
    return std::string(text) + "let rolled = mag(v(out))\nprint rolled\n";
}

// Replaces the one `line` of `netlist` by `replacement`; fails the test when it is not there.
void replaceLine(std::string& netlist, const std::string& line, const std::string& replacement) {
    const std::size_t at = netlist.find('\n' + line + '\n');
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line " << line << " in\n" << netlist;
        return;
    }
    netlist.replace(at + 1, line.size() + 1, replacement);
}

} // namespace

ToolNetlistFigures runToolNetlist(std::string netlist, bool noise,
                                  std::optional<double> frequencyHz) {
    replaceLine(netlist, ".op", "Iprobe 0 out DC 0\n.op\n");
    std::string control = std::string(".control\n") + kAllDigits + kOperatingPoints;
    if (noise) {
        control += kNoise;
    }
    if (frequencyHz) {
        control += rollOff(*frequencyHz);
    }
    replaceLine(netlist, ".end", control + "quit\n.endc\n.end\n");
    const std::map<std::string, double> prints = ngspicePrints(netlist);
    ToolNetlistFigures figures{printedValue(prints, "drivenout"),
                               printedValue(prints, "drivenin"),
                               printedValue(prints, "drivencurrent"),
                               printedValue(prints, "probedout"),
                               std::nullopt,
                               std::nullopt};
    if (noise) {
        figures.noiseVolt = printedValue(prints, "onoise_total");
    }
    if (frequencyHz) {
        figures.rolledVolt = printedValue(prints, "rolled");
    }
    return figures;
}

} // namespace stepatt::test
