// SPDX-License-Identifier: GPL-3.0-or-later
// What every network's texts share: the parts list of a small ladder worked by hand.
#include "calc/design/network_texts.h"
#include "design_fixtures.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

using test::Worked;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A ladder of 10 kOhm, 20 dB below its top, E24, nothing across the output: position 1's
// Rs = 9 k -> 9k1 (1.11 % high) and Rp = 1 k; the top's Rs a wire, no part, and Rp = 10 k.
TEST(NetworkTexts, ThePartsListOfALadderWorkedByHand) {
    const Worked ladder("ladder", 10000, {0, 20});
    ASSERT_TRUE(ladder.worked.complete()) << ladder.worked.failure();
    const std::vector<std::string> lines = linesOf(partsCsv(ladder.worked));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], kPartsCsvColumns);
    // The name, role and position, the ideal value, the series' value and its error.
    struct Row {
        const char* named;
        double desiredOhm;
        double standardOhm;
        double errorPercent;
    };
    const Row rows[]{{"Rs1,series,1", 9000, 9100, 100.0 / 90},
                     {"Rp1,shunt,1", 1000, 1000, 0},
                     {"Rp2,shunt,2", 10000, 10000, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::istringstream fields(lines[i + 1]);
        std::string part;
        std::string role;
        std::string position;
        std::string desired;
        std::string standard;
        std::string error;
        std::getline(fields, part, ',');
        std::getline(fields, role, ',');
        std::getline(fields, position, ',');
        std::getline(fields, desired, ',');
        std::getline(fields, standard, ',');
        std::getline(fields, error);
        EXPECT_EQ(part + ',' + role + ',' + position, rows[i].named);
        EXPECT_NEAR(std::strtod(desired.c_str(), nullptr), rows[i].desiredOhm, 1e-9);
        EXPECT_EQ(std::strtod(standard.c_str(), nullptr), rows[i].standardOhm);
        EXPECT_NEAR(std::strtod(error.c_str(), nullptr), rows[i].errorPercent, 1e-12);
    }
}

} // namespace
} // namespace stepatt::design
