// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/check_sheet.h"

#include "calc/design/csv_text.h"
#include "calc/design/export_numbers.h"
#include "calc/float_environment.h"
#include "calc/network/ohmmeter.h"

#include <algorithm>
#include <array>
#include <utility>

namespace stepatt::design {
namespace {

// Works out what an ohmmeter should show on a finished attenuator and writes the result as CSV or
// JSON. checkSheet() turns the standard part values into three sets, nominal, low and high, and
// measures the network with each of them. Readings taken at the checked positions come first, then
// those of single parts. The three sets share one index order with the network's parts, so a
// part's index finds its value in each. Both writers only format a finished sheet, keeping the
// order of its readings.
std::vector<long double> scaled(std::vector<long double> values, long double factor) {
    for (long double& value : values) {
        value *= factor;
    }
    return values;
}

// The parts' values at the band's ends: nominal, every part low, every part high.
struct Corners {
    std::vector<long double> nominal;
    std::vector<long double> low;
    std::vector<long double> high;
};

// The three readings at `position`: input-ground, output-ground, input-output.
std::array<CheckReading, 3> positionReadings(const network::Network& network, std::size_t position,
                                             const Corners& corners) {
    const std::vector<network::CircuitElement> circuit = network.circuit(position);
    const network::TerminalReadings nominal =
        network::ohmmeterReadings(circuit, corners.nominal, 0);
    const network::TerminalReadings low = network::ohmmeterReadings(circuit, corners.low, 0);
    // The last argument is 1 for the high end alone; nominal and low both pass 0, so the relay
    // contacts' spread can widen the band only on its high side.
    const network::TerminalReadings high = network::ohmmeterReadings(circuit, corners.high, 1);
    // `pair` picks one terminal pair, and the same member is read from all three results, so
    // expected, low and high always belong together.
    const auto reading = [&](const char* between,
                             std::optional<long double> network::TerminalReadings::*pair) {
        CheckReading made{position,
                          network.positionNumber(position),
                          network.checkedSetting(position),
                          between,
                          nominal.*pair,
                          low.*pair,
                          high.*pair};
        // A part below 0 Ω (one that cannot be bought) turns the band around.
        if (made.lowOhm && made.highOhm && *made.lowOhm > *made.highOhm) {
            // Reached only when both ends have a value, as an open circuit has none to compare. A
            // part of -100 Ω at 1 % gives -99 as low and -101 as high, which this puts in order.
            std::swap(made.lowOhm, made.highOhm);
        }
        return made;
    };
    return {reading("in-gnd", &network::TerminalReadings::inGround),
            reading("out-gnd", &network::TerminalReadings::outGround),
            reading("in-out", &network::TerminalReadings::inOut)};
}

// Lug 0 is the ground.
std::string lugName(long long lug) {
    return lug == 0 ? std::string("gnd") : "lug " + std::to_string(lug);
}

CheckReading partReading(const network::Network& network, const network::PartLugs& lugs,
                         const Corners& corners) {
    // The index that finds the name in parts() also finds the value in each corner.
    const auto value = [&](const std::vector<long double>& parts) { return parts[lugs.part]; };
    CheckReading reading{std::nullopt,
                         std::nullopt,
                         "any position",
                         network.parts()[lugs.part].name + ": " + lugName(lugs.upperLug) + "-" +
                             lugName(lugs.lowerLug),
                         value(corners.nominal),
                         value(corners.low),
                         value(corners.high)};
    // Both ends were filled just above, so they are read without the test for an open circuit that
    // positionReadings() needs.
    if (*reading.lowOhm > *reading.highOhm) {
        std::swap(reading.lowOhm, reading.highOhm);
    }
    return reading;
}

std::string csvOhm(const std::optional<long double>& ohm) {
    return ohm ? csvNumber(*ohm) : std::string("open");
}

} // namespace

CheckSheet checkSheet(const network::Network& network,
                      std::optional<long double> tolerancePercent) {
    // Named so that it lasts until the function returns; a temporary would end on this line,
    // before any arithmetic.
    const FloatEnvironmentScope environment;
    CheckSheet sheet;
    // Kept apart because a given 1 % and the default 1 % look the same afterwards.
    sheet.toleranceGiven = tolerancePercent.has_value();
    sheet.tolerancePercent = tolerancePercent.value_or(kCheckTolerancePercentWithoutOne);
    // An unfinished network yields a sheet with its tolerance but no readings.
    if (!network.complete()) {
        return sheet;
    }
    // From percent to a fraction: 1 % becomes 0.01, so a 1000 Ω part runs from 990 to 1010.
    const long double tolerance = sheet.tolerancePercent / 100;
    const std::vector<long double> nominal = network.standardOhm();
    const Corners corners{nominal, scaled(nominal, 1 - tolerance), scaled(nominal, 1 + tolerance)};
    for (const std::size_t position : network.checkedPositions()) {
        for (CheckReading& reading : positionReadings(network, position, corners)) {
            sheet.readings.push_back(std::move(reading));
        }
    }
    for (const network::PartLugs& lugs : network.partLugs()) {
        sheet.readings.push_back(partReading(network, lugs, corners));
    }
    return sheet;
}

std::string checkSheetCsv(const CheckSheet& sheet) {
    std::string csv = "position,between,expected_ohm,low_ohm,high_ohm\n";
    for (const CheckReading& reading : sheet.readings) {
        // The ohms bypass csvText(), which would put an apostrophe before a negative number.
        csv += (reading.positionNumber ? std::to_string(*reading.positionNumber) : std::string()) +
               "," + csvText(reading.between) + "," + csvOhm(reading.expectedOhm) + "," +
               csvOhm(reading.lowOhm) + "," + csvOhm(reading.highOhm) + "\n";
    }
    return csv;
}

std::string checkSheetJson(const CheckSheet& sheet) {
    ExportJson readings = ExportJson::array();
    for (const CheckReading& reading : sheet.readings) {
        ExportJson row;
        // A part's own reading keeps the key with a null, so every row has the same keys.
        row["position"] =
            reading.positionNumber ? ExportJson(*reading.positionNumber) : ExportJson();
        row["setting"] = reading.setting;
        row["between"] = reading.between;
        row["expected_ohm"] = jsonNumber(reading.expectedOhm);
        row["low_ohm"] = jsonNumber(reading.lowOhm);
        row["high_ohm"] = jsonNumber(reading.highOhm);
        readings.push_back(std::move(row));
    }
    ExportJson document;
    document["tolerance_percent"] = jsonNumber(sheet.tolerancePercent);
    document["tolerance_given"] = sheet.toleranceGiven;
    document["readings"] = std::move(readings);
    return jsonText(document);
}

} // namespace stepatt::design
