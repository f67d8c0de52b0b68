// SPDX-License-Identifier: GPL-3.0-or-later
// meter-standin: a stand-in for sigrok-cli with a multimeter, for the tests and the README's
// picture. It answers as sigrok-cli does:
//   --list-supported               a multimeter driver "standin-dmm" and a logic analyser's
//   --driver NAME --show           the driver's functions
//   --list-serial                  one port
//   --driver standin-dmm:conn=STREAM --output-format analog --continuous
//                                  replays the recorded stream STREAM, one line every 20 ms,
//                                  until its standard input has a key or ends (sigrok-cli's
//                                  stop), then exits 0
// A stream holds the lines as sigrok-cli prints them, and these: "#every MS" sets the time
// between lines, "#pause MS" sends nothing for a while, "#stall" sends nothing more, "#loop"
// replays the stream again from its start, "#unplug" ends with sigrok's message of a port gone
// and status 1. At its end the stream stalls.
// Without the stream the driver finds no device, as sigrok-cli says it, with status 1.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kMultimeter = "standin-dmm";

// True when standard input has a key or has ended within `ms`.
bool stopAsked(int ms) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, ms) > 0;
}

int listDrivers() {
    std::printf("Supported hardware drivers:\n"
                "  standin-dmm          Stand-in multimeter (replays a recorded stream)\n"
                "  standin-la           Stand-in logic analyzer\n"
                "\n"
                "Supported input formats:\n"
                "  csv                  Comma-separated values\n");
    return 0;
}

int showDriver(std::string_view driver) {
    std::printf("Driver functions:\n    %s\nScan options:\n    conn\n",
                driver == kMultimeter ? "Multimeter" : "Logic analyzer");
    return 0;
}

int listPorts() {
    std::printf("Available serial/HID/BT/BLE ports:\n  /dev/ttyStandin0\tstand-in meter\n");
    return 0;
}

int waitForStop() {
    while (!stopAsked(1000)) {
    }
    return 0;
}

int replay(const std::string& stream) {
    std::ifstream file(stream);
    if (!file) {
        std::fprintf(stderr, "No devices found.\n");
        return 1;
    }
    int every = 20;
    std::string line;
    while (std::getline(file, line)) {
        if (line.starts_with("#every ")) {
            every = std::stoi(line.substr(7));
        } else if (line.starts_with("#pause ")) {
            if (stopAsked(std::stoi(line.substr(7)))) {
                return 0;
            }
        } else if (line == "#loop") {
            file.clear();
            file.seekg(0);
        } else if (line == "#stall") {
            return waitForStop();
        } else if (line == "#unplug") {
            std::fprintf(stderr, "sr: serial-libsp: Error reading from serial port "
                                 "(/dev/ttyStandin0): No such device.\n");
            return 1;
        } else {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            if (stopAsked(every)) {
                return 0;
            }
        }
    }
    return waitForStop();
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string driver;
    bool show = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--list-supported") {
            return listDrivers();
        }
        if (arguments[i] == "--list-serial") {
            return listPorts();
        }
        if (arguments[i] == "--driver" && i + 1 < arguments.size()) {
            driver = arguments[++i];
        }
        show = show || arguments[i] == "--show";
    }
    const std::size_t options = driver.find(':');
    const std::string name = driver.substr(0, options);
    if (show) {
        return showDriver(name);
    }
    const std::string conn = ":conn=";
    if (name != kMultimeter || options == std::string::npos ||
        driver.compare(options, conn.size(), conn) != 0) {
        std::fprintf(stderr, "No devices found.\n");
        return 1;
    }
    return replay(driver.substr(options + conn.size()));
}
