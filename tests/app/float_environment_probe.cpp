// SPDX-License-Identifier: GPL-3.0-or-later
// The program as it starts, with a probe in its event loop: writes the floating-point control
// words the event loop runs with ("x87 037f sse 1f80") and ends.
#include "app/program.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdint>
#include <cstdio>

namespace {

std::uint16_t x87Control() {
    std::uint16_t control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    return control;
}

// Without the six exception flags.
std::uint32_t sseControl() {
    std::uint32_t control = 0;
    __asm__ __volatile__("stmxcsr %0" : "=m"(control));
    return control & ~std::uint32_t{0x3F};
}

} // namespace

int main(int argc, char** argv) {
    return stepatt::runProgram(argc, argv, [](stepatt::TForm1&) {
        QTimer::singleShot(0, [] {
            std::printf("x87 %04x sse %04x\n", x87Control(), static_cast<unsigned>(sseControl()));
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
}
