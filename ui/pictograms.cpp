// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictograms.h"

#include <QPainter>
#include <QPixmap>

// The pictures are linked from a static library, so their resources are registered by hand.
static void initPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace stepatt {

namespace {

// Colours of the classic 16-colour palette.
const QColor Black(0, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Silver(192, 192, 192);
const QColor White(255, 255, 255);
const QColor Lime(0, 255, 0);

QPixmap transparentPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon ProgramIcon() {
    initPictureResources();
    return QIcon(QStringLiteral(":/stepatt/program-icon-32.png"));
}

QIcon PrinterGlyph() {
    QPixmap pixmap = transparentPixmap(16);
    QPainter painter(&pixmap);
    painter.setPen(Black);
    painter.setBrush(White);
    painter.drawRect(4, 1, 7, 5); // paper going in
    painter.setBrush(Silver);
    painter.drawRect(1, 6, 13, 6); // the printer's body
    painter.setPen(Grey);
    painter.drawLine(2, 11, 13, 11);
    painter.setPen(Black);
    painter.setBrush(White);
    painter.drawRect(4, 10, 7, 5); // the printed sheet
    painter.setPen(Grey);
    painter.drawLine(6, 12, 9, 12);
    painter.drawLine(6, 13, 9, 13);
    painter.fillRect(12, 8, 1, 1, Lime); // power light
    painter.end();
    return QIcon(pixmap);
}

} // namespace stepatt
