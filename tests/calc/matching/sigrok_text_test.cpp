// SPDX-License-Identifier: GPL-3.0-or-later
// sigrok-cli's lists of drivers and ports.
#include "calc/matching/sigrok_text.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt::matching {
namespace {

// As sigrok-cli 0.7.2 of Debian 12 prints them.
TEST(SigrokText, ListsTheDriversAndTellsTheMultimeters) {
    // The blank line and the second heading matter here: "binary" is indented just like a driver,
    // so it stays out of the result only if reading stops where the drivers' section ends.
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
    // Text ahead of the heading is skipped, and "Multimeter" counts because it stands between
    // "Driver functions:" and the next unindented line.
    EXPECT_TRUE(drivesMultimeter("No devices found.\nDriver functions:\n    Multimeter\n"
                                 "Scan options:\n    conn\n"));
    // The same word under "Scan options:" must not count, or a demo device would pass for a meter.
    EXPECT_FALSE(drivesMultimeter("Driver functions:\n    Demo device\n    Logic analyzer\n"
                                  "    Oscilloscope\nScan options:\n    Multimeter\n"));
    // The log line before the heading yields no port, and what follows the tab is dropped even
    // when it has spaces itself, as in "FT232R USB UART".
    EXPECT_EQ(sigrokPorts("sr: bt-bluez: devid failed\nAvailable serial/HID/BT/BLE ports:\n"
                          "  /dev/ttyS0\tttyS0\n  /dev/ttyUSB0\tFT232R USB UART\n"),
              (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}));
}

struct Listing {
    // Becomes the case's name in the test's output, so it must be non-empty and still differ from
    // the others once its punctuation and spaces are replaced.
    const char* what;
    std::string text;
    // Compared whole, so the order and number of the drivers count as well as their texts.
    std::vector<SigrokDriver> drivers;
};

class DriverListing : public ::testing::TestWithParam<Listing> {};

TEST_P(DriverListing, TakesTheIndentedLinesOfItsSectionAlone) {
    EXPECT_EQ(sigrokDrivers(GetParam().text), GetParam().drivers);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, DriverListing,
    ::testing::Values(
        Listing{"nothing", "", {}},
        Listing{
            "no such section", "Supported input formats:\n  binary  Raw binary logic data\n", {}},
        Listing{"lines ended by CR LF",
                "Supported hardware drivers:\r\n  demo   Demo driver\r\n\r\n",
                {{"demo", "Demo driver"}}},
        Listing{"indented by tabs, the last line unended",
                "Supported hardware drivers:\n\tdemo\tDemo driver\n\tfluke-dmm\tFluke 18x/28x",
                {{"demo", "Demo driver"}, {"fluke-dmm", "Fluke 18x/28x"}}},
        Listing{"a driver without a description, a blank indented line",
                "Supported hardware drivers:\n  demo\n   \n  agilent-dmm  Agilent DMMs  \n",
                {{"demo", ""}, {"agilent-dmm", "Agilent DMMs"}}},
        Listing{"the section ends at the next heading",
                "Supported hardware drivers:\n  demo  Demo\nSupported input formats:\n"
                "  csv  Comma-separated values\n",
                {{"demo", "Demo"}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name: "no such
        // section" becomes "no_such_section".
        std::string name;
        for (const char c : std::string(info.param.what)) {
            // The cast keeps a negative char out of std::isalnum, whose behaviour would be
            // undefined for it.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(SigrokText, AMultimeterIsAFunctionOfItsOwnInTheDriversFunctions) {
    EXPECT_TRUE(drivesMultimeter("Driver functions:\r\n    Multimeter\r\n"));
    EXPECT_TRUE(drivesMultimeter("Driver functions:\n\tThermometer\n\tMultimeter"));
    // The whole entry has to match; beginning with the word is not enough.
    EXPECT_FALSE(drivesMultimeter("Driver functions:\n    Multimeter probe\n"));
    // Without the heading the word means nothing, even alone on its line.
    EXPECT_FALSE(drivesMultimeter("Multimeter\n"));
    EXPECT_FALSE(drivesMultimeter(""));
}

TEST(SigrokText, APortIsTheFirstWordOfItsLine) {
    EXPECT_TRUE(sigrokPorts("").empty());
    EXPECT_TRUE(sigrokPorts("Available serial/HID/BT/BLE ports:\n").empty());
    // The carriage return must not stay on the end of the port, which has no description after it
    // to cut it off.
    EXPECT_EQ(sigrokPorts("Available serial/HID/BT/BLE ports:\r\n  /dev/ttyACM0\r\n"),
              (std::vector<std::string>{"/dev/ttyACM0"}));
}

} // namespace
} // namespace stepatt::matching
