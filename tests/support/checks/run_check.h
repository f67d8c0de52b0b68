// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/recalculation.h"
#include "tests/support/checks/recording_receiver.h"

#include <string>

namespace stepatt::checks {

struct RunCheckOptions {
    // The inputs are ones the window can produce: the run must then complete, with the output
    // of every pass (none for a Total of 0, whose tap ratio 0/0 drops each pass's output).
    bool windowInputs = false;
};

// Empty when the recorded run of `inputs` is one that the recalculation may give: the opening
// effects, one complete line-and-points group per pass in step order, the summary, every line
// of its shape, standard values from the chosen series, and only the failures it may raise,
// with their messages. Else a description of the first thing found wrong.
std::string runProblem(const RecalcInputs& inputs, const RecordedRun& run,
                       const RunCheckOptions& options = {});

} // namespace stepatt::checks
