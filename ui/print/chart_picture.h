// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

class QCustomPlot;
class QPainter;

namespace stepatt {

// Paints `chart` as it stands on screen into `target` (in the painter's coordinates), as
// vectors, its fonts and lines scaled with it so that on paper it looks as it does on screen.
void paintChartPicture(QPainter& painter, QCustomPlot& chart, const QRectF& target);

} // namespace stepatt
