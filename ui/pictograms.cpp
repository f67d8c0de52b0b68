#include "ui/pictograms.h"

#include <QPainter>
#include <QPixmap>

namespace stepatt {

namespace {

// Colours of the classic 16-colour palette.
const QColor Black(0, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Silver(192, 192, 192);
const QColor White(255, 255, 255);
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Lime(0, 255, 0);

QPixmap transparentPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawResistor(QPainter& painter, int top) {
    painter.setPen(Black);
    painter.setBrush(Yellow);
    painter.drawRect(8, top, 8, 7);
    painter.setPen(Red);
    painter.drawLine(9, top + 2, 15, top + 2);
    painter.drawLine(9, top + 4, 15, top + 4);
}

} // namespace

QIcon ProgramIcon() {
    QPixmap pixmap = transparentPixmap(32);
    QPainter painter(&pixmap);
    painter.setPen(Black);
    painter.drawLine(12, 0, 12, 27); // the chain's wire, signal at the top
    for (int top : {2, 11, 20})
        drawResistor(painter, top);
    for (int tap : {10, 19}) // taps between the resistors
        painter.drawLine(13, tap, 20, tap);
    painter.drawLine(7, 28, 17, 28); // ground
    painter.drawLine(9, 30, 15, 30);
    painter.setPen(Navy);
    painter.setBrush(Navy);
    painter.drawLine(23, 19, 30, 19); // the wiper on a tap
    painter.drawPolygon(QPolygon({QPoint(21, 19), QPoint(25, 16), QPoint(25, 22)}));
    painter.end();
    return QIcon(pixmap);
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
