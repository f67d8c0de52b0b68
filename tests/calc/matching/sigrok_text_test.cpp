// SPDX-License-Identifier: GPL-3.0-or-later
// sigrok-cli's lists of drivers and ports.
#include "calc/matching/sigrok_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt::matching {
namespace {

// As sigrok-cli 0.7.2 of Debian 12 prints them.
TEST(SigrokText, ListsTheDriversAndTellsTheMultimeters) {
    const std::string listing = "Supported hardware drivers:\n"
                                "  agilent-dmm          Agilent U12xx series DMMs\n"
                                "  demo                 Demo driver and pattern generator\n"
                                "  uni-t-ut61e-ser      UNI-T UT61E (UT-D02 cable)\n"
                                "\n"
                                "Supported input formats:\n"
                                "  binary               Raw binary logic data\n";
    const std::vector<SigrokDriver> expected{{"agilent-dmm", "Agilent U12xx series DMMs"},
                                             {"demo", "Demo driver and pattern generator"},
                                             {"uni-t-ut61e-ser", "UNI-T UT61E (UT-D02 cable)"}};
    EXPECT_EQ(sigrokDrivers(listing), expected);
    EXPECT_TRUE(sigrokDrivers("No devices found.\n").empty());
    EXPECT_TRUE(drivesMultimeter("No devices found.\nDriver functions:\n    Multimeter\n"
                                 "Scan options:\n    conn\n"));
    EXPECT_FALSE(drivesMultimeter("Driver functions:\n    Demo device\n    Logic analyzer\n"
                                  "    Oscilloscope\nScan options:\n    Multimeter\n"));
    EXPECT_EQ(sigrokPorts("sr: bt-bluez: devid failed\nAvailable serial/HID/BT/BLE ports:\n"
                          "  /dev/ttyS0\tttyS0\n  /dev/ttyUSB0\tFT232R USB UART\n"),
              (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}));
}

} // namespace
} // namespace stepatt::matching
