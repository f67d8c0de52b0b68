// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tools/tool_design.h"

#include "tests/tools/tool_run.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace stepatt::test {
namespace {

// The fields of one line of the tool's tables, which quote nothing.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ',')) {
        out.push_back(field);
    }
    // getline yields nothing after a final comma, so the empty last field is added here: "a,b,"
    // gives "a", "b" and "". Without it such a line would come out one field short and
    // partsOfTable, which checks the count, would refuse it.
    if (!line.empty() && line.back() == ',') {
        out.emplace_back();
    }
    return out;
}

} // namespace

// A number as the tool writes it: C notation, "inf" and "-inf" for the infinities.
std::optional<double> toolNumber(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so the whole text is a number only when
    // it stopped at the end: "12k" stops at "k" and gives none.
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::vector<std::string>> toolTable(const std::vector<std::string>& arguments,
                                                const std::string& output) {
    std::vector<std::string> args{output};
    args.insert(args.end(), arguments.begin(), arguments.end());
    const ToolResult result = runTool(args);
    // A failure is noted but the run goes on, since gtest's ASSERT macros cannot be used in a
    // function that returns a value. Callers must therefore cope with an empty table.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::vector<std::string>> lines;
    std::istringstream stream(result.out);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(fields(line));
    }
    return lines;
}

std::vector<ToolPart> partsOfTable(const std::vector<std::vector<std::string>>& lines) {
    std::vector<ToolPart> out;
    // The header's width settles the layout for the whole table: the seventh column tells pairs
    // from single parts. An empty table skips the loop below and gives no parts.
    const bool combined = !lines.empty() && lines[0].size() == 7; // --two-part
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string>& line = lines[i];
        // A row of another width is reported and skipped, which keeps the fixed indexes below in
        // range.
        if (line.size() != (combined ? 7u : 6u)) {
            ADD_FAILURE() << "a part of " << line.size() << " fields";
            continue;
        }
        ToolPart part{line[0], line[1], std::nullopt, toolNumber(line[4]).value_or(0)};
        // An empty field leaves the position unset, which is how sharedPart() recognises a part.
        if (!line[2].empty()) {
            part.position = std::stoll(line[2]);
        }
        // A pair's two rows, "R3a" and "R3b", are one part of the network.
        if (combined && line[6] != "single" && i + 1 < lines.size()) {
            // The ++i below takes the pair's second row, so the loop does not read it as a part of
            // its own; a must be read first, while standardOhm still holds the first row's value.
            const double a = part.standardOhm;
            const double b = toolNumber(lines[++i][4]).value_or(0);
            part.name.pop_back();
            part.parallel = line[6] == "parallel";
            part.pieceOhm = {a, b};
            // Pieces of 100 and 300 ohms give 100 * 300 / 400 = 75 in parallel and 400 in series.
            part.standardOhm = part.parallel ? a * b / (a + b) : a + b;
        }
        out.push_back(part);
    }
    return out;
}

namespace {

std::vector<ToolRow> rows(const std::vector<std::string>& arguments) {
    const auto lines = toolTable(arguments, "--csv");
    std::vector<ToolRow> out;
    if (lines.empty()) {
        return out;
    }
    const std::vector<std::string>& header = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string>& line = lines[i];
        ToolRow row{std::stoll(line.at(0)), {}};
        // Column 0 is already the row's number. Stopping at the shorter of row and header means
        // each figure has a name.
        for (std::size_t column = 1; column < line.size() && column < header.size(); ++column) {
            // Text that is no number leaves no entry, so asking for that figure later fails the
            // test in ToolRow::operator[].
            if (const std::optional<double> value = toolNumber(line[column])) {
                row.figures[header[column]] = *value;
            }
        }
        out.push_back(row);
    }
    return out;
}

} // namespace

double ToolRow::operator[](const std::string& column) const {
    const auto found = figures.find(column);
    if (found == figures.end()) {
        ADD_FAILURE() << "no " << column << " in row " << number;
        return 0;
    }
    return found->second;
}

// The pointer leads into `parts`, so it lasts only while this design lives and its vector is
// unchanged. An unset position equals no number, so shared parts are not found here.
const ToolPart* ToolDesign::part(const std::string& role, long long position) const {
    for (const ToolPart& each : parts) {
        if (each.role == role && each.position == position) {
            return &each;
        }
    }
    return nullptr;
}

// When several roles have a part at this position, the first in the table's order is given.
const ToolPart* ToolDesign::part(long long position) const {
    for (const ToolPart& each : parts) {
        if (each.position == position) {
            return &each;
        }
    }
    return nullptr;
}

const ToolPart* ToolDesign::sharedPart(const std::string& role) const {
    for (const ToolPart& each : parts) {
        if (each.role == role && !each.position) {
            return &each;
        }
    }
    return nullptr;
}

namespace {

std::optional<double> valueOf(const ToolPart* part) {
    return part ? std::optional(part->standardOhm) : std::nullopt;
}

} // namespace

std::optional<double> ToolDesign::partOhm(const std::string& role, long long position) const {
    return valueOf(part(role, position));
}

std::optional<double> ToolDesign::partOhm(long long position) const {
    return valueOf(part(position));
}

std::optional<double> ToolDesign::sharedPartOhm(const std::string& role) const {
    return valueOf(sharedPart(role));
}

// A braced list is evaluated from left to right, so the --parts run comes before the --csv run.
ToolDesign toolDesign(const std::vector<std::string>& arguments) {
    return {partsOfTable(toolTable(arguments, "--parts")), rows(arguments)};
}

} // namespace stepatt::test
