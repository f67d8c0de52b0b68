// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a program before its own code, as a foreign library may be: leaves the x87 unit
// with a 53-bit significand, as some runtimes set it.
namespace {

[[gnu::constructor]] void setDoublePrecision() {
    unsigned short control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control & ~0x0300) | 0x0200);
    __asm__ __volatile__("fldcw %0" : : "m"(control));
}

} // namespace
