// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/ngspice_run.h"

#include "tests/tools/tool_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace stepatt::test {
namespace {

// The netlist in a file of its own, removed again with this object.
class NetlistFile {
public:
    explicit NetlistFile(const std::string& netlist) {
        const int fd = mkstemps(m_path.data(), 4);
        close(fd);
        std::ofstream(m_path, std::ios::binary) << netlist;
    }
    NetlistFile(const NetlistFile&) = delete;
    NetlistFile& operator=(const NetlistFile&) = delete;
    ~NetlistFile() { std::remove(m_path.c_str()); }

    const std::string& path() const { return m_path; }

private:
    std::string m_path = "/tmp/stepatt-referee-XXXXXX.cir";
};

} // namespace

ToolResult ngspiceBatch(const std::string& netlist) {
    const NetlistFile file(netlist);
    return runProgram(STEPATT_NGSPICE_PATH, {"-b", file.path()});
}

std::map<std::string, double> ngspicePrints(const std::string& netlist) {
    const ToolResult run = ngspiceBatch(netlist);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A circuit ngspice could not solve directly (a singular matrix, gmin or source stepping)
    // would give figures of another circuit.
    for (const char* trouble : {"rror", "singular", "stepping"}) {
        EXPECT_EQ((run.out + run.err).find(trouble), std::string::npos) << run.out << run.err;
    }
    std::map<std::string, double> values;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find(" = ");
        if (equals == std::string::npos || line.find(' ') < equals) {
            continue;
        }
        char* end = nullptr;
        const char* text = line.c_str() + equals + 3;
        const double value = std::strtod(text, &end);
        if (end != text && *end == '\0') {
            values[line.substr(0, equals)] = value;
        }
    }
    EXPECT_FALSE(values.empty()) << run.out << run.err;
    return values;
}

} // namespace stepatt::test
