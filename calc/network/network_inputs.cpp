// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/network_inputs.h"

#include "calc/network/shared_parameters.h"

namespace stepatt::network {

// Reads two shared inputs through their parameter rows, so a value the inputs do not hold comes
// out as its row's default.
Rounding roundingOf(const NetworkInputs& inputs) {
    return roundingNamed(inputs.parameters.choice(kRoundingParameter)).value_or(Rounding::Nearest);
}

long double sourceOhmOf(const NetworkInputs& inputs) {
    return inputs.parameters.decimal(kSourceParameter);
}

} // namespace stepatt::network
