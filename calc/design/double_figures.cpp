// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/double_figures.h"

#include "calc/design/extended_text.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace stepatt::design {
namespace {

// A figure and what the message calls it.
struct NamedFigure {
    std::string_view name;
    long double value = 0;
    std::string_view unit;
};

// The figures are tested in the order the caller lists them and the search ends at the first that
// fails, so that order decides which figure the message names.
std::optional<std::string> firstBeyond(const std::string& owner,
                                       std::initializer_list<NamedFigure> figures) {
    for (const NamedFigure& figure : figures) {
        if (!doubleHolds(figure.value)) {
            // The text is made from the extended value itself, so a figure that a double would
            // turn into 0 or an infinity still shows its own digits.
            return owner + "'s " + std::string(figure.name) + " is " + shortestText(figure.value) +
                   " " + std::string(figure.unit);
        }
    }
    return std::nullopt;
}

std::optional<std::string> partBeyond(const network::Part& part) {
    return firstBeyond(part.name, {{"desired value", part.desiredOhm, "ohms"},
                                   {"standard value", part.standardOhm, "ohms"},
                                   {"error", part.errorPercent, "%"},
                                   {"first piece", part.pieceOhm[0], "ohms"},
                                   {"second piece", part.pieceOhm[1], "ohms"}});
}

std::optional<std::string> positionBeyond(const std::string& owner,
                                          const network::PositionFigures& figures) {
    // A position without a worst case is tested with a default DbRange in its place, so that the
    // list below keeps one shape for every position.
    const auto worst = figures.worst.value_or(DbRange{});
    return firstBeyond(owner, {{"target", figures.targetDb, "dB"},
                               {"level", figures.level.actualDb, "dB"},
                               {"deviation", figures.deviationDb, "dB"},
                               {"output impedance", figures.level.outputOhm, "ohms"},
                               {"input impedance", figures.level.inputOhm, "ohms"},
                               {"noise", figures.noiseUv, "microvolts"},
                               {"roll-off", figures.rolloffHz.value_or(0), "Hz"},
                               {"worst case's lowest level", worst.lowDb, "dB"},
                               {"worst case's highest level", worst.highDb, "dB"}});
}

} // namespace

bool doubleHolds(long double value) {
    // The sign is dropped first because numeric_limits' min() is the smallest positive normal
    // double, about 2.2e-308, and not the most negative one.
    const long double size = std::fabs(value);
    // Zero needs its own test, as it lies below min(). A value such as 1e-310 is refused although
    // a double can come near it: subnormal doubles have fewer digits.
    return size == 0 || !std::isfinite(size) ||
           (size >= std::numeric_limits<double>::min() &&
            size <= std::numeric_limits<double>::max());
}

std::optional<std::string> figureBeyondDouble(const WorkedDesign& design) {
    // The network is dereferenced without a test, so the design must hold one when it gets here.
    const network::Network& network = *design.network;
    // Parts come before positions: when both hold a figure out of range, the message names the
    // part.
    for (const network::Part& part : network.parts()) {
        if (auto beyond = partBeyond(part)) {
            return beyond;
        }
    }
    const std::vector<network::PositionFigures>& positions = design.analysis.positions;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // The message uses the number that the network gives the position, which need not be the
        // index i.
        const std::string owner =
            std::string(network.positionName()) + " " + std::to_string(network.positionNumber(i));
        if (auto beyond = positionBeyond(owner, positions[i])) {
            return beyond;
        }
    }
    return std::nullopt;
}

} // namespace stepatt::design
