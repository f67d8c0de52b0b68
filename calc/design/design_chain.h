// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/chain_physics.h"
#include "calc/chain_row.h"
#include "calc/design/design.h"
#include "calc/recalculation.h"

#include <string>
#include <vector>

namespace stepatt::design {

// The core's inputs for a design, as the designer and the report tool's --design both run it:
// the total as the decimal kilo-ohms times 1000, rounded once; equal steps as Steps =
// positions - 1 and the dB per step as its shortest text, read by the core as the window's
// text is; a list of taps as it stands; "." as the mark. The inputs point into this object.
class DesignInputs {
public:
    explicit DesignInputs(const Design& design);
    DesignInputs(const DesignInputs&) = delete;
    DesignInputs& operator=(const DesignInputs&) = delete;

    const RecalcInputs& inputs() const { return m_inputs; }

private:
    std::string m_dbText;
    std::vector<long double> m_taps;
    RecalcInputs m_inputs;
};

// A design's chain as the core computed it.
struct DesignChain {
    std::vector<ChainRow> rows;        // the rows the run delivered, ground end first
    std::vector<long double> chainOhm; // every resistor's standard value, of a completed run
    std::vector<TapPhysics> physics;   // one per resistor of a completed run
    long double factTotalOhm = 0;
    long double maxErrorPercent = 0;
    std::string failure; // the message of a run that ended early, with its full stop
};

DesignChain designChain(const Design& design);

} // namespace stepatt::design
