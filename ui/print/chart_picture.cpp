// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/chart_picture.h"

#include <QPainter>
#include <QPicture>
#include <qcustomplot.h>

namespace stepatt {

// QCustomPlot lays out in screen pixels with fonts in points. Recording into a picture keeps
// that geometry and those font sizes together: replayed on the printer, the picture scales
// itself from its own resolution to the printer's, and the scale on top fits it to the target.
void paintChartPicture(QPainter& painter, QCustomPlot& chart, const QRectF& target) {
    const QRect viewport = chart.viewport();
    QPicture picture;
    {
        QCPPainter recorder(&picture);
        recorder.setMode(QCPPainter::pmVectorized);
        // Hairlines would nearly vanish on a printer; one screen pixel becomes its share of paper.
        recorder.setMode(QCPPainter::pmNonCosmetic);
        chart.toPainter(&recorder, viewport.width(), viewport.height());
    }
    const QPaintDevice& device = *painter.device();
    const qreal toDeviceX = qreal(picture.logicalDpiX()) / device.logicalDpiX();
    const qreal toDeviceY = qreal(picture.logicalDpiY()) / device.logicalDpiY();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / viewport.width() * toDeviceX,
                  target.height() / viewport.height() * toDeviceY);
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

} // namespace stepatt
