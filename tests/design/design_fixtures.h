// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"

#include <string>

namespace stepatt::design::test {

// A design of the kind named, of 10 kOhm into 47 kOhm in E96.
inline Design kindDesign(const std::string& kind) {
    Design design;
    design.kind = kind;
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.loadOhm = 47000;
    design.series = "E96";
    return design;
}

} // namespace stepatt::design::test
