// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/designer/form/form_field.h"

#include <QString>
#include <vector>

class QWidget;

namespace stepatt {

// The design's fields, in the order the form shows and reads them: the kind, the series chain's
// total or the other kinds' impedance, the law (positions and dB per step, or the list of taps)
// and the mute of the rotary kinds, the relay's sections, step size and contact resistance, the
// series and the rounding, the load, the source and the load's capacitance, tolerance and
// trials. Each field the kind does not take is disabled. The inputs are made as children of
// `parent`; `mark` is the locale's decimal mark their steps and hints use.
std::vector<FormField> designFields(QWidget* parent, const QString& mark);

// The law box's entries.
inline constexpr int kEqualStepsEntry = 0;
inline constexpr int kListOfTapsEntry = 1;

// The text the tolerance box shows for no tolerance.
QString noToleranceText();

} // namespace stepatt
