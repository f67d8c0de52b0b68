// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/chain_export.h"
#include "calc/network/network_inputs.h"
#include "tools/report_arguments.h"

#include <optional>
#include <string>

namespace stepatt::report {

// What the report tool writes of a cascade, and the message of a failure after its design (the
// Monte Carlo's).
struct CascadeOutput {
    std::string text;
    std::optional<std::string> error;
};

// The cascade of the coarse stage that `options` describe in front of the fine stage of `fine`
// (as the usual options give it, `exported` its inputs as the writers name them), in the output
// the options ask for. Throws UsageError naming the option and the values the stages cannot be
// designed from.
CascadeOutput cascadeOutput(const Options& options, const network::NetworkInputs& fine,
                            const ExportInputs& exported);

} // namespace stepatt::report
