// SPDX-License-Identifier: GPL-3.0-or-later
// The report tool's manual page against the program: a synopsis line for every kind with the
// options that kind needs, and every version of the design file named in FILES.
#include "calc/design/design_file.h"
#include "calc/network/kind.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt {
namespace {

std::string manPage() {
    std::ifstream in(STEPATT_REPORT_MAN_PAGE);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The section that `heading` opens, up to the next one, in roff as written.
std::string section(const std::string& page, const std::string& heading) {
    const std::size_t start = page.find("\n.SH " + heading + "\n");
    if (start == std::string::npos) {
        ADD_FAILURE() << "no section " << heading;
        return {};
    }
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end - start);
}

// The synopsis's lines, each ended by a .br.
std::vector<std::string> synopsisLines(const std::string& page) {
    const std::string synopsis = section(page, "SYNOPSIS");
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = synopsis.find("\n.br\n", from)) != std::string::npos;
         from = at + 5) {
        lines.push_back(synopsis.substr(from, at - from));
    }
    lines.push_back(synopsis.substr(from));
    return lines;
}

std::string optionText(const char* option) {
    std::string text;
    for (const char* c = option; *c != '\0'; ++c) {
        text += *c == '-' ? "\\-" : std::string(1, *c);
    }
    return text;
}

TEST(ManPage, EveryKindHasASynopsisLineWithTheOptionsItNeeds) {
    const std::vector<std::string> lines = synopsisLines(manPage());
    for (const network::Kind* kind : network::kinds()) {
        if (kind == &network::seriesChainKind()) {
            continue; // the default kind: the lines without --kind
        }
        const std::string name(kind->name());
        const std::string* line = nullptr;
        for (const std::string& each : lines) {
            if (each.find(optionText("--kind")) != std::string::npos &&
                each.find(name) != std::string::npos) {
                line = &each;
            }
        }
        ASSERT_NE(line, nullptr) << "no synopsis line for --kind " << name;
        for (const network::Parameter& row : kind->parameters()) {
            if (row.required) {
                EXPECT_NE(line->find(optionText(std::string(row.option).c_str())),
                          std::string::npos)
                    << name << " needs " << row.option << ":\n"
                    << *line;
            }
        }
    }
}

// Each kind's parameter is an entry of the options, its value named as the tool's help names it.
TEST(ManPage, OptionsListEveryKindsParameterWithItsValue) {
    const std::string options = section(manPage(), "OPTIONS");
    for (const network::Parameter* row : network::everyKindParameter()) {
        std::string entry = optionText(std::string(row->option).c_str());
        entry = row->valueName.empty()
                    ? "\n.B " + entry + "\n"
                    : "\n.BI " + entry + " \" " + std::string(row->valueName) + "\"\n";
        EXPECT_NE(options.find(entry), std::string::npos) << row->option;
    }
}

TEST(ManPage, FilesNamesEveryVersionOfTheDesignFile) {
    const std::string files = section(manPage(), "FILES");
    for (int version = design::kFirstDesignFormatVersion; version <= design::kDesignFormatVersion;
         ++version) {
        EXPECT_NE(files.find("\n.B " + std::to_string(version) + "\n"), std::string::npos)
            << "version " << version;
    }
    EXPECT_NE(files.find("above " + std::to_string(design::kDesignFormatVersion)),
              std::string::npos)
        << "what a newer version meets";
    EXPECT_NE(files.find(std::string(design::kDesignFormatName).replace(7, 1, "\\-")),
              std::string::npos);
}

} // namespace
} // namespace stepatt
