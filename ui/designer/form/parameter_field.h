// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/network/parameter.h"
#include "ui/designer/form/form_field.h"

#include <QString>

class QWidget;

namespace stepatt {

// The form's field of a kind's parameter, made from its row: a resistance typed as 47k, a
// stepped number, a check box or a choice; used by the designs whose kind takes it. `input`,
// when given, is the line edit or box the field types into (another field may write into it).
// `row` outlives the field, as a kind's table does.
FormField parameterField(const network::Parameter& row, QWidget* parent, const QString& mark,
                         QWidget* input = nullptr);

} // namespace stepatt
