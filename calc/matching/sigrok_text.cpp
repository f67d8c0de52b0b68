// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/matching/sigrok_text.h"

namespace stepatt::matching {
namespace {

// Reads the plain-text listings of sigrok-cli by their layout: a heading at the left edge, with
// its entries indented below. The three public functions differ only in the heading they ask
// section() for and in what they keep of each entry. They return owned strings or a bool, so the
// listing need not outlive the call. A listing without the heading gives an empty result or false.
constexpr std::string_view kBlanks = " \t\r";

// Blank lines inside the text are kept as empty views, which section() relies on. A newline at the
// very end adds no further line.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

bool isIndented(std::string_view line) {
    return line.starts_with(' ') || line.starts_with('\t');
}

// The indented lines of the section that starts with the line `heading`, trimmed.
std::vector<std::string_view> section(std::string_view text, std::string_view heading) {
    std::vector<std::string_view> found;
    bool inside = false;
    for (const std::string_view line : linesOf(text)) {
        if (!isIndented(line)) {
            // Each line at the left edge, an empty one too, closes the section unless it is the
            // heading itself. Trimming first lets a heading that ends in "\r" match.
            inside = trimmed(line) == heading;
        } else if (inside && !trimmed(line).empty()) {
            found.push_back(trimmed(line));
        }
    }
    return found;
}

} // namespace

std::vector<SigrokDriver> sigrokDrivers(std::string_view listing) {
    std::vector<SigrokDriver> drivers;
    for (const std::string_view line : section(listing, "Supported hardware drivers:")) {
        const std::size_t end = line.find_first_of(kBlanks);
        const std::string_view name = line.substr(0, end);
        // A line with a name alone gets an empty description. Blanks inside a description stay as
        // they are, since only its ends are trimmed.
        const std::string_view rest =
            end == std::string_view::npos ? std::string_view() : trimmed(line.substr(end));
        drivers.push_back({std::string(name), std::string(rest)});
    }
    return drivers;
}

bool drivesMultimeter(std::string_view shown) {
    for (const std::string_view function : section(shown, "Driver functions:")) {
        // The whole entry has to match, so a longer line that merely contains the word does not
        // count.
        if (function == "Multimeter") {
            return true;
        }
    }
    return false;
}

std::vector<std::string> sigrokPorts(std::string_view listing) {
    std::vector<std::string> ports;
    for (const std::string_view line : section(listing, "Available serial/HID/BT/BLE ports:")) {
        // section() drops blank lines, so there is a first word. With no blank after it, the whole
        // line is the port.
        ports.emplace_back(line.substr(0, line.find_first_of(kBlanks)));
    }
    return ports;
}

} // namespace stepatt::matching
