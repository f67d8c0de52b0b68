// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_kind.h"
#include "calc/input_error.h"
#include "calc/network/kind.h"

#include <span>
#include <string_view>

namespace stepatt::design {

// A kind that is not in the list of kinds; what() names it.
class UnknownKind : public InputError {
public:
    using InputError::InputError;
};

// Every kind, the series chain first, in the order of network::kinds().
std::span<const DesignKind> designKinds();
// The kind of `kind`, or the kind named `name` (in any letter case, as network::findKind reads
// it). Throw UnknownKind for one not in the list.
const DesignKind& designKindOf(const network::Kind& kind);
const DesignKind& designKindNamed(std::string_view name);

} // namespace stepatt::design
