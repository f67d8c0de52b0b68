// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"

#include <string>
#include <vector>

namespace stepatt::design {

// One resistor of a design's chain as the core computed it, ground end first.
struct ChainStep {
    int step = 0; // 0 at the ground end
    long double desiredOhm = 0;
    long double standardOhm = 0;
    long double errorPercent = 0;
    long double targetDb = 0; // -A
    long double tapDb = 0;    // against the nominal total
};

struct DesignChain {
    std::vector<ChainStep> steps;      // the rows the run delivered
    std::vector<long double> chainOhm; // every resistor's standard value
    long double nominalOhm = 0;        // the design's total in ohms
    long double factTotalOhm = 0;
    long double maxErrorPercent = 0;
    std::string failure; // the message of a run that ended early
};

// The design's chain, computed by the recalculation core.
DesignChain designChain(const Design& design);

} // namespace stepatt::design
