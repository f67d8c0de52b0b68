// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/chart/step_ticker.h"

#include <QBrush>
#include <QFont>

class QCPAxis;

namespace stepatt {

// The font of axis labels, axis titles and the legend: Arial 8 points, or the nearest sans serif.
QFont chartFont();

// The background: white at the top edge to red 0, green 128, blue 255 at the bottom edge of a
// chart `height` pixels high.
QBrush chartBackground(int height);

// A visible axis with a black line, grey ticks outside, dotted grey grid lines at the labels,
// `title` and labels at multiples of the step `ticks` describes.
void styleAxis(QCPAxis* axis, const QString& title, const StepTicker::Settings& ticks);

} // namespace stepatt
