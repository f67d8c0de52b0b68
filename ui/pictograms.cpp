// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictograms.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>

// The pictures are linked from a static library, so their resources are registered by hand.
static void initPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace stepatt {

namespace {

// Colours of the classic 16-colour palette.
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kLime(0, 255, 0);

// Read as PNG outright: left to guess, the reader would first load every image format plugin
// to ask each of them.
QImage readProgramPicture() {
    initPictureResources();
    QImageReader reader(QStringLiteral(":/stepatt/program-icon-32.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap transparentPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon programIcon() {
    static const QImage picture = readProgramPicture(); // the application and the window ask
    return QIcon(QPixmap::fromImage(picture));
}

QIcon printerGlyph() {
    QPixmap pixmap = transparentPixmap(16);
    QPainter painter(&pixmap);
    painter.setPen(kBlack);
    painter.setBrush(kWhite);
    painter.drawRect(4, 1, 7, 5); // paper going in
    painter.setBrush(kSilver);
    painter.drawRect(1, 6, 13, 6); // the printer's body
    painter.setPen(kGrey);
    painter.drawLine(2, 11, 13, 11);
    painter.setPen(kBlack);
    painter.setBrush(kWhite);
    painter.drawRect(4, 10, 7, 5); // the printed sheet
    painter.setPen(kGrey);
    painter.drawLine(6, 12, 9, 12);
    painter.drawLine(6, 13, 9, 13);
    painter.fillRect(12, 8, 1, 1, kLime); // power light
    painter.end();
    return QIcon(pixmap);
}

} // namespace stepatt
