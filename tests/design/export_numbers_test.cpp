// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the CSV and JSON writers: the shortest text that reads back as the same double,
// a value a user typed written as they typed it, and the JSON layout around them.
#include "calc/design/export_numbers.h"
#include "calc/text/plain_number.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace stepatt {
namespace {

double readBack(const std::string& text) {
    double value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(read.ec, std::errc{}) << text;
    EXPECT_EQ(read.ptr, text.data() + text.size()) << text;
    return value;
}

// The significant digits of a number's text: "0.00120" and "1.2e-03" both have "12".
std::string significantDigits(const std::string& text) {
    std::string digits;
    for (const char c : text.substr(0, text.find('e'))) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    digits.erase(0, digits.find_first_not_of('0'));
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

// The fewest significant digits of printf's %.*e that read back as `value`.
std::string fewestPrintfDigits(double value) {
    for (int precision = 0; precision <= 60; ++precision) {
        char text[400];
        std::snprintf(text, sizeof text, "%.*e", precision, value);
        if (std::strtod(text, nullptr) == value) {
            return significantDigits(text);
        }
    }
    return {};
}

// Extended values of every magnitude a design can meet, and some beyond: random digits at
// random exponents, and doubles with random bits.
std::vector<long double> sampleValues(std::size_t count) {
    std::mt19937_64 random(20270105);
    std::uniform_real_distribution<long double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<long double> values;
    for (std::size_t i = 0; i < count; ++i) {
        const long double sign = (i % 3 == 0) ? -1 : 1;
        values.push_back(sign * mantissa(random) * std::pow(10.0L, exponent(random)));
        const auto bits = std::bit_cast<double>(random());
        if (std::isfinite(bits)) {
            values.push_back(bits);
        }
    }
    return values;
}

TEST(ExportNumbers, EveryNumberReadsBackAsItsNearestDoubleInTheShortestText) {
    for (const long double value : sampleValues(20000)) {
        const double exported = exportedDouble(value);
        const std::string text = csvNumber(value);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(readBack(text)),
                  std::bit_cast<std::uint64_t>(exported))
            << text;
        // The nearest double: no double lies closer to the value.
        const long double error = std::fabs(static_cast<long double>(exported) - value);
        for (const double neighbour :
             {std::nextafter(exported, -INFINITY), std::nextafter(exported, INFINITY)}) {
            ASSERT_LE(error, std::fabs(static_cast<long double>(neighbour) - value)) << text;
        }
        ASSERT_EQ(significantDigits(text), fewestPrintfDigits(exported)) << text;
        const double magnitude = std::fabs(exported);
        ASSERT_EQ(text.find('e') == std::string::npos, magnitude >= 1e-7 && magnitude < 1e21)
            << text;
    }
}

// What a user gives is read as extended; written, it is their text again, also where the
// extended value lies halfway between two doubles and narrowing it would round it twice.
TEST(ExportNumbers, AUsersValueIsWrittenAsTheyGaveIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"49.9", "49.9"},
        {"0.1", "0.1"},
        {"4700", "4700"},
        {"100000", "100000"}, // positional, as given, not 1e+05
        {"1e-3", "0.001"},
        {"-0.5", "-0.5"},
        {"325.9649158", "325.9649158"}, // halfway in extended: 325.96491579999997 once narrowed
        {"0.6160524", "0.6160524"},     // and 0.61605240000000006
        {"35011.39383189", "35011.39383189"},
        {"-4.96355499", "-4.96355499"},
    };
    for (const auto& [given, written] : cases) {
        const std::optional<long double> value = readDecimal(given);
        ASSERT_TRUE(value) << given;
        EXPECT_EQ(csvNumber(*value), written) << given;
        EXPECT_EQ(jsonText(jsonNumber(*value)), written + "\n") << given;
    }
}

TEST(ExportNumbers, TheValuesBeyondTheNumbers) {
    const long double huge = std::numeric_limits<long double>::max();
    EXPECT_EQ(csvNumber(std::optional<long double>()), "");
    EXPECT_EQ(csvNumber(-0.0L), "-0");
    EXPECT_EQ(csvNumber(huge), "inf"); // beyond the double range
    EXPECT_EQ(csvNumber(-huge), "-inf");
    EXPECT_EQ(csvNumber(1e-4000L), "0");
    EXPECT_EQ(csvNumber(std::numeric_limits<long double>::quiet_NaN()), "nan");
    EXPECT_TRUE(jsonNumber(huge).is_null());
    EXPECT_TRUE(jsonNumber(std::numeric_limits<long double>::infinity()).is_null());
    EXPECT_TRUE(jsonNumber(std::optional<long double>()).is_null());
}

TEST(ExportJsonText, EveryNumberReadsBackBitForBit) {
    ExportJson document;
    document["values"] = ExportJson::array();
    const std::vector<long double> values = sampleValues(2000);
    for (const long double value : values) {
        document["values"].push_back(jsonNumber(value));
    }
    document["negative_zero"] = jsonNumber(-0.0L);
    const std::string text = jsonText(document);
    const ExportJson read = ExportJson::parse(text);
    ASSERT_EQ(read["values"].size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double number = read["values"][i].get<double>();
        ASSERT_EQ(std::bit_cast<std::uint64_t>(number),
                  std::bit_cast<std::uint64_t>(exportedDouble(values[i])))
            << i;
    }
    EXPECT_TRUE(read["negative_zero"].is_number_float());
    EXPECT_TRUE(std::signbit(read["negative_zero"].get<double>()));
}

// The library's own text has a digit too many for some doubles.
TEST(ExportJsonText, NumbersInTheShortestText) {
    const std::vector<std::pair<double, std::string>> cases = {
        {355.84181967340197, "355.841819673402"},
        {2.5177795440463832e16, "25177795440463830"}, // 16 digits read back: no exponent
        {49.9, "49.9"},
        {100000.0, "100000"},
        {1e21, "1e+21"}, // beyond positional
        {1e-7, "0.0000001"},
        {1.5e-8, "1.5e-08"},
        {1.0, "1"},
        {0.5, "0.5"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(jsonText(ExportJson(value)), text + "\n");
    }
}

// Apart from its numbers the document is laid out as the library lays it out.
TEST(ExportJsonText, TheLayoutOfTheLibrary) {
    ExportJson document;
    document["name"] = "bag \"7\"\n\xff";
    document["empty_list"] = ExportJson::array();
    document["empty_object"] = ExportJson::object();
    document["none"] = nullptr;
    document["yes"] = true;
    document["count"] = -3;
    document["large"] = std::uint64_t{18446744073709551615u};
    document["nested"] = {{"list", {1, 2, {{"deep", "x"}}}}, {"key", "value"}};
    document["lists"] = ExportJson::array({ExportJson::array({1}), ExportJson::array()});
    EXPECT_EQ(jsonText(document),
              document.dump(2, ' ', false, ExportJson::error_handler_t::replace) + '\n');
}

} // namespace
} // namespace stepatt
