// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/network.h"

#include "calc/extended_math.h"

#include <algorithm>
#include <cmath>

namespace stepatt::network {
namespace {

// The parts' values at the end of their band that gives the lowest level (`lowest`) or the
// highest one at a position.
std::vector<long double> cornerValues(std::span<const Use> uses, std::span<const Part> parts,
                                      long double tolerance, bool lowest) {
    std::vector<long double> values;
    values.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const long double value = parts[i].standardOhm;
        // True for a series part at the lowest level and for a shunt part at the highest: at 1 % a
        // 1000 ohm series part becomes 1010 for the lowest level and 990 for the highest, a shunt
        // part the reverse.
        const bool raised = (uses[i] == Use::Series) == lowest;
        // The comparison above lumps an idle part with the shunts, so it is caught here and keeps
        // its standard value.
        if (uses[i] == Use::None) {
            values.push_back(value);
        } else {
            values.push_back(value * (raised ? 1.0L + tolerance : 1.0L - tolerance));
        }
    }
    return values;
}

} // namespace

std::string numberedName(std::string_view prefix, long long number) {
    // Appended rather than concatenated: g++ 12 warns of an overlap in "x" + std::string.
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

std::vector<long double> Network::standardOhm() const {
    std::vector<long double> values;
    values.reserve(m_parts.size());
    for (const Part& part : m_parts) {
        values.push_back(part.standardOhm);
    }
    return values;
}

std::vector<long double> Network::physicalOhm() const {
    std::vector<long double> values;
    for (const Part& part : m_parts) {
        // The qualifier is needed: inside this member the bare name finds the member itself, not
        // the free function that splits one part.
        const std::vector<long double> physical = network::physicalOhm(part);
        // A two-part value adds two entries, so an index into the result is not an index into
        // parts().
        values.insert(values.end(), physical.begin(), physical.end());
    }
    return values;
}

std::vector<std::size_t> Network::checkedPositions() const {
    std::vector<std::size_t> positions(positionCount());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions[i] = i;
    }
    return positions;
}

std::string Network::checkedSetting(std::size_t position) const {
    return std::string(positionName()) + " " + std::to_string(positionNumber(position));
}

std::vector<Level> Network::levels(std::span<const long double> partOhm,
                                   const Surroundings& surroundings) const {
    std::vector<Level> levels;
    levels.reserve(positionCount());
    for (std::size_t position = 0; position < positionCount(); ++position) {
        // Pushed in position order, so that entry i is position i; gains() and outputOhms() rely
        // on this.
        levels.push_back(evaluate(position, partOhm, surroundings));
    }
    return levels;
}

void Network::gains(std::span<const double> partOhm, const Surroundings& surroundings,
                    std::span<double> gains) const {
    const std::vector<long double> values(partOhm.begin(), partOhm.end());
    const std::vector<Level> all = levels(values, surroundings);
    // The shorter of the two lengths bounds the loop; entries of a longer output span keep what
    // they held.
    for (std::size_t i = 0; i < all.size() && i < gains.size(); ++i) {
        // 10^(x/20) written as e^(x ln 10 / 20): -20 dB gives 0.1, and a level of minus infinity
        // gives exactly 0.
        gains[i] = static_cast<double>(std::exp(all[i].actualDb * kLn10 / 20.0L));
    }
}

void Network::outputOhms(std::span<const double> partOhm, const Surroundings& surroundings,
                         std::span<double> outputOhm) const {
    const std::vector<long double> values(partOhm.begin(), partOhm.end());
    const std::vector<Level> all = levels(values, surroundings);
    for (std::size_t i = 0; i < all.size() && i < outputOhm.size(); ++i) {
        outputOhm[i] = static_cast<double>(all[i].outputOhm);
    }
}

void Network::legGains(std::span<const double> partOhm, const Surroundings& surroundings,
                       std::span<double> gains, std::span<double> leakages) const {
    // The span parameter hides the method of the same name, hence the explicit this.
    this->gains(partOhm, surroundings, gains);
    // A kind whose hasLegs() is true has to override this method, or its leakage would always read
    // 0.
    std::fill(leakages.begin(), leakages.end(), 0.0);
}

std::vector<DbRange> Network::worstCase(const Surroundings& surroundings,
                                        long double tolerance) const {
    std::vector<DbRange> ranges;
    ranges.reserve(positionCount());
    std::vector<Use> partUses(m_parts.size());
    for (std::size_t position = 0; position < positionCount(); ++position) {
        // The buffer is shared by all positions, so uses() must write every entry, Use::None
        // included, or a role from the previous position would remain.
        uses(position, partUses);
        // The corners are built anew for each position, since a part's role can change from one to
        // the next.
        const std::vector<long double> low = cornerValues(partUses, m_parts, tolerance, true);
        const std::vector<long double> high = cornerValues(partUses, m_parts, tolerance, false);
        ranges.push_back({evaluate(position, low, surroundings).actualDb,
                          evaluate(position, high, surroundings).actualDb});
    }
    return ranges;
}

} // namespace stepatt::network
