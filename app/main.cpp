// SPDX-License-Identifier: GPL-3.0-or-later
// stepatt: the stepped-attenuator calculator's window.

#include "app/program.h"

int main(int argc, char** argv) {
    return stepatt::runProgram(argc, argv);
}
