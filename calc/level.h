// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace stepatt {

// What one position of an attenuator does, driven from the source into the load.
struct Level {
    long double actualDb = 0.0L;  // the output over the source's open-circuit voltage
    long double outputOhm = 0.0L; // the impedance the load sees
    long double inputOhm = 0.0L;  // what the source sees
};

} // namespace stepatt
