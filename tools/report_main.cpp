// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt-report: the report of the resistor chain on standard output, for scripts and checks.
#include "tools/report_tool.h"

int main(int argc, char** argv) {
    return stepatt::report::reportToolMain(argc, argv);
}
