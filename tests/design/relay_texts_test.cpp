// SPDX-License-Identifier: GPL-3.0-or-later
// The relay attenuator's texts of two sections worked by hand: the table of codes, the
// sections and the termination, and the firmware's masks.
#include "calc/design/design_kinds.h"
#include "calc/design/export_numbers.h"
#include "calc/design/relay_texts.h"
#include "calc/network/relay.h"
#include "design_fixtures.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace stepatt::design {
namespace {

using test::Worked;

long double db(long double ratio) {
    return 20.0L * std::log10(ratio);
}

long double parallel(long double a, long double b) {
    return a * b / (a + b);
}

// Two sections of 6 and 12 dB at 1 kOhm in E24, nothing across the output, ideal contacts:
// k = 0.501187 and 0.251189, so Rs = 1 k (1 - k) = 498.8 -> 510 and 748.8 -> 750,
// Rp = 1 k k / (1 - k) = 1004.8 -> 1 k and 335.4 -> 330, and Rt = 1 k.
Design twoSections() {
    Design design = Worked::tapsDesign("relay", 1000, {0, 6});
    design.parameters.set(network::kRelaySectionsParameter, 2);
    design.parameters.set(network::kRelayStepParameter, 6);
    return design;
}

constexpr std::array<long double, 2> kSeriesOhm{510, 750};
constexpr std::array<long double, 2> kShuntOhm{1000, 330};
constexpr long double kTerminationOhm = 1000;

// A code's level, input and output worked through the sections that are in: from the load end
// for the level and the input, from the ideal source for the output.
struct CodeFigures {
    long double actualDb;
    long double inputOhm;
    long double outputOhm;
};

CodeFigures figuresOf(unsigned code) {
    long double input = kTerminationOhm;
    long double gain = 1;
    for (int section = 1; section >= 0; --section) {
        if ((code >> section) & 1U) {
            const long double shunt = parallel(kShuntOhm[section], input);
            gain *= shunt / (kSeriesOhm[section] + shunt);
            input = kSeriesOhm[section] + shunt;
        }
    }
    long double output = 0;
    for (int section = 0; section <= 1; ++section) {
        if ((code >> section) & 1U) {
            output = parallel(kShuntOhm[section], kSeriesOhm[section] + output);
        }
    }
    return {db(gain), input, code == 0 ? 0 : parallel(output, kTerminationOhm)};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line + ',');
    for (std::string field; std::getline(in, field, ',');) {
        fields.push_back(field);
    }
    return fields;
}

long double number(const std::string& field) {
    return std::strtold(field.c_str(), nullptr);
}

TEST(RelayTexts, AreTheRelaysTexts) {
    EXPECT_EQ(&designKindNamed("relay").texts, &relayTexts());
}

// A row per code: its mask, code c's target c x 6 dB below code 0's, the level, the step from
// the code before (none for code 0) and whether it falls.
TEST(RelayTexts, TheTableOfCodesOfTwoSectionsWorkedByHand) {
    const Worked relay(twoSections());
    ASSERT_TRUE(relay.worked.complete()) << relay.worked.failure();
    const std::vector<std::string> lines = linesOf(relayTexts().csv(relay.exported, relay.worked));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "code,mask,target_db,actual_db,deviation_db,step_db,monotonic,input_ohm,"
                        "output_ohm");
    const std::array<const char*, 4> masks{"00", "01", "10", "11"};
    for (unsigned code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        const std::vector<std::string> fields = fieldsOf(lines[code + 1]);
        ASSERT_EQ(fields.size(), 9u) << lines[code + 1];
        const CodeFigures expected = figuresOf(code);
        EXPECT_EQ(fields[0], std::to_string(code));
        EXPECT_EQ(fields[1], masks[code]);
        EXPECT_NEAR(number(fields[2]), -6.0L * code, 1e-12L);
        EXPECT_NEAR(number(fields[3]), expected.actualDb, 1e-12L);
        EXPECT_NEAR(number(fields[4]), expected.actualDb + 6.0L * code, 1e-12L);
        if (code == 0) {
            EXPECT_EQ(fields[5], "");
            EXPECT_EQ(fields[6], "");
        } else {
            EXPECT_NEAR(number(fields[5]), expected.actualDb - figuresOf(code - 1).actualDb,
                        1e-12L);
            EXPECT_EQ(fields[6], "yes");
        }
        EXPECT_NEAR(number(fields[7]), expected.inputOhm, 1e-9L);
        EXPECT_NEAR(number(fields[8]), expected.outputOhm, 1e-9L);
    }
}

// The JSON names the relay's inputs, its sections from the input end with their parts, the
// termination, and the codes with their masks in hexadecimal too.
TEST(RelayTexts, TheJsonHasTheSectionsTheTerminationAndTheCodes) {
    const Worked relay(twoSections());
    ASSERT_TRUE(relay.worked.complete()) << relay.worked.failure();
    const ExportJson document =
        ExportJson::parse(relayTexts().json(relay.exported, relay.worked, std::nullopt));
    EXPECT_EQ(document["kind"], "relay");
    EXPECT_EQ(document["impedance_ohm"], 1000);
    EXPECT_EQ(document["sections"], 2);
    EXPECT_EQ(document["step_db"], 6);
    EXPECT_EQ(document["contact_ohm"], 0);
    EXPECT_FALSE(document.contains("contact_spread_ohm"));
    const ExportJson& sections = document["section_table"];
    ASSERT_EQ(sections.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const long double k = std::pow(10.0L, -6.0L * static_cast<long double>(1U << i) / 20);
        EXPECT_EQ(sections[i]["section"], i + 1);
        EXPECT_EQ(sections[i]["db"], 6 << i);
        EXPECT_NEAR(sections[i]["series"]["desired_ohm"].get<double>(), 1000 * (1 - k), 1e-9);
        EXPECT_EQ(sections[i]["series"]["standard_ohm"], kSeriesOhm[i]);
        EXPECT_NEAR(sections[i]["shunt"]["desired_ohm"].get<double>(), 1000 * k / (1 - k), 1e-9);
        EXPECT_EQ(sections[i]["shunt"]["standard_ohm"], kShuntOhm[i]);
    }
    EXPECT_EQ(document["termination"]["part"], "Rt");
    EXPECT_EQ(document["termination"]["standard_ohm"], kTerminationOhm);
    const ExportJson& codes = document["codes"];
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(codes[3]["mask"], "11");
    EXPECT_EQ(codes[3]["mask_hex"], "0x3");
    EXPECT_TRUE(codes[0]["step_db"].is_null());
    EXPECT_EQ(codes[2]["monotonic"], true);
    unsigned worst = 0;
    for (unsigned code = 1; code < 4; ++code) {
        if (std::fabs(figuresOf(code).actualDb + 6.0L * code) >
            std::fabs(figuresOf(worst).actualDb + 6.0L * worst)) {
            worst = code;
        }
    }
    EXPECT_EQ(document["summary"]["worst_error_code"], worst);
    EXPECT_NEAR(document["summary"]["worst_error_db"].get<double>(),
                std::fabs(figuresOf(worst).actualDb + 6.0L * worst), 1e-12);
}

// The firmware's table: a mask per code, in CSV and as a C array of bytes for up to 8 sections.
TEST(RelayTexts, TheFirmwaresMasksOfTwoSections) {
    const Worked relay(twoSections());
    ASSERT_TRUE(relay.worked.complete()) << relay.worked.failure();
    EXPECT_EQ(relayTexts().firmware(relay.worked, KindTexts::Firmware::Csv),
              "code,mask,mask_hex\n0,00,0x0\n1,01,0x1\n2,10,0x2\n3,11,0x3\n");
    const std::optional<std::string> header =
        relayTexts().firmware(relay.worked, KindTexts::Firmware::CHeader);
    ASSERT_TRUE(header);
    EXPECT_NE(header->find("#define STEPATT_RELAY_SECTIONS 2\n#define STEPATT_RELAY_CODES 4\n"),
              std::string::npos)
        << *header;
    EXPECT_NE(header->find("static const unsigned char stepatt_relay_masks[4] = {\n"
                           "    0x0, 0x1, 0x2, 0x3\n};\n"),
              std::string::npos)
        << *header;
}

} // namespace
} // namespace stepatt::design
