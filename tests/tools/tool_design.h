// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stepatt::test {

// One part as the report tool's --parts lists it.
struct ToolPart {
    std::string name;
    std::string role;                  // "series" or "shunt"
    std::optional<long long> position; // none for a part every position uses
    double standardOhm = 0;
    // A value of two parts (--two-part): both physical parts, standardOhm their result.
    std::vector<double> pieceOhm = {};
    bool parallel = false;
};

// One row of the tool's --csv table: the number in its first column, as the kind counts its
// positions ("step", "position", "code"), and every figure by its column's name.
struct ToolRow {
    long long number = 0;
    std::map<std::string, double> figures;

    // The figure of `column`; fails the test when the table has no such column.
    double operator[](const std::string& column) const;
};

// A design as the tool writes it for `arguments`: its parts and its table.
struct ToolDesign {
    std::vector<ToolPart> parts;
    std::vector<ToolRow> rows;

    // The part with `role` at the position numbered `position`; none when there is none.
    const ToolPart* part(const std::string& role, long long position) const;
    const ToolPart* part(long long position) const;
    const ToolPart* sharedPart(const std::string& role) const;
    // Their values.
    std::optional<double> partOhm(const std::string& role, long long position) const;
    // The part at the position numbered `position`, whatever its role.
    std::optional<double> partOhm(long long position) const;
    // The one part with `role` that every position uses.
    std::optional<double> sharedPartOhm(const std::string& role) const;
};

// Runs the tool with `output` first and then `arguments`: every line of its table split into its
// fields (the tables quote nothing). A run that fails fails the test.
std::vector<std::vector<std::string>> toolTable(const std::vector<std::string>& arguments,
                                                const std::string& output);
// A number as the tool writes it: C notation, "inf" and "-inf"; none for any other text.
std::optional<double> toolNumber(const std::string& text);
// The parts of a --parts table, its header line first; a pair's two lines are one part.
std::vector<ToolPart> partsOfTable(const std::vector<std::vector<std::string>>& lines);

// Runs the tool with `arguments` and --parts, and again with --csv. A run that fails, or a
// table that cannot be read, fails the test and gives what could be read.
ToolDesign toolDesign(const std::vector<std::string>& arguments);

} // namespace stepatt::test
