// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/rotary_network.h"

#include "calc/input_error.h"
#include "calc/network/rotary_law.h"
#include "calc/network/shared_parameters.h"

#include <cmath>

namespace stepatt::network {
namespace {

// Checks the inputs of a rotary design, lays its law out as attenuations indexed by position, and
// collects the rounded parts. The constructor runs the checks first, so a bad impedance, source or
// load throws before the law is read. Comparisons such as !(x > 0) also turn away NaN, which x <=
// 0 would let through.
void checkInputs(const NetworkInputs& inputs) {
    if (inputs.common.series == nullptr) {
        throw InputError("no series given");
    }
    if (!(inputs.parameters.decimal(kImpedanceParameter) > 0) ||
        !std::isfinite(inputs.parameters.decimal(kImpedanceParameter))) {
        throw InputError("the impedance must be a positive number of ohms");
    }
    if (!(sourceOhmOf(inputs) >= 0) || !std::isfinite(sourceOhmOf(inputs))) {
        throw InputError("the source must be a number of ohms, 0 or more");
    }
    const std::optional<long double>& load = inputs.common.loadOhm;
    if (load && (!(*load > 0) || !std::isfinite(*load))) {
        throw InputError("the load must be a positive number of ohms");
    }
}

} // namespace

RotaryNetwork::RotaryNetwork(const NetworkInputs& inputs)
    : m_mute(inputs.parameters.flag(kMuteParameter)) {
    checkInputs(inputs);
    m_lawDb = rotaryLawDb(inputs.common.law, inputs.common.decimalMark);
    if (m_mute) {
        // Moves every law position up by one: 40, 20, 0 dB becomes infinity, 40, 20, 0, so the 40
        // dB tap is now position 1 and its parts are numbered 2.
        m_lawDb.insert(m_lawDb.begin(), std::numeric_limits<long double>::infinity());
    }
}

long double RotaryNetwork::referenceDb(const Surroundings& surroundings) const {
    return evaluate(top(), standardOhm(), surroundings).actualDb;
}

std::string RotaryNetwork::partName(std::string_view prefix, std::size_t position) {
    return numberedName(prefix, static_cast<long long>(position) + 1);
}

int RotaryNetwork::addPart(std::string name, Arm arm, std::size_t position, long double desiredOhm,
                           long double standardOhm) {
    // In percent of the ideal, positive when rounded up: 1020 for 1000 gives 2. An ideal of 0
    // would divide by zero.
    const long double error =
        desiredOhm == 0 ? 0 : (standardOhm - desiredOhm) / desiredOhm * 100.0L;
    m_parts.push_back(
        {std::move(name), arm, static_cast<int>(position + 1), desiredOhm, standardOhm, error});
    return static_cast<int>(m_parts.size() - 1);
}

} // namespace stepatt::network
