// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/chart/marker_comparison.h"
#include "tests/support/offscreen_main.h"
#include "ui/chart/marker_stamps.h"

#include <QLinearGradient>
#include <QPicture>
#include <QRandomGenerator>

using stepatt::MarkerStamps;

namespace {

// The chart's two marker styles (styles hold a pixmap: made once the application exists).
QCPScatterStyle markerStyle(QCPScatterStyle::ScatterShape shape) {
    if (shape == QCPScatterStyle::ssCircle) {
        return QCPScatterStyle(shape, QPen(Qt::black, 1), QBrush(Qt::red), 4);
    }
    return QCPScatterStyle(shape, QPen(Qt::black, 1), Qt::NoBrush, 6);
}

const QPen kLinePen(Qt::red, 1);
constexpr auto kCircle = QCPScatterStyle::ssCircle;
constexpr auto kPlus = QCPScatterStyle::ssPlus;

// An opaque picture of `size` logical pixels at `scale`, white to blue like the chart.
QImage background(QSize size, double scale) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(0, 128, 255));
    painter.fillRect(QRect(QPoint(0, 0), size), gradient);
    return image;
}

// Markers as the chart's painter draws them: anti-aliased, so half a pixel to the lower right.
QImage drawMarkers(QImage image, const QVector<QPointF>& points,
                   QCPScatterStyle::ScatterShape shape, MarkerStamps* stamps) {
    const QCPScatterStyle style = markerStyle(shape);
    QCPPainter painter(&image);
    painter.setAntialiasing(true);
    if (stamps) {
        stamps->draw(painter, points, style, kLinePen);
    } else {
        style.applyTo(&painter, kLinePen);
        for (const QPointF& point : points) {
            style.drawShape(&painter, point);
        }
    }
    return image;
}

// Where the markers' centres land in device pixels.
QVector<QPointF> deviceCentres(const QVector<QPointF>& points, double scale) {
    QVector<QPointF> centres;
    for (const QPointF& point : points) {
        centres << (point + QPointF(0.5, 0.5)) * scale;
    }
    return centres;
}

QVector<QPointF> scatteredPoints(int count, QSize area) {
    QRandomGenerator random(20240613);
    QVector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        points << QPointF(5 + random.generateDouble() * (area.width() - 10),
                          5 + random.generateDouble() * (area.height() - 10));
    }
    return points;
}

} // namespace

// The stamps for the chart's two marker styles, against the shapes drawn one by one.
class MarkerStampsTest : public QObject {
    Q_OBJECT

private slots:
    void stampsMatchDrawnShapes_data() {
        QTest::addColumn<QCPScatterStyle::ScatterShape>("shape");
        QTest::addColumn<double>("scale");
        QTest::newRow("circle") << kCircle << 1.0;
        QTest::newRow("plus") << kPlus << 1.0;
        QTest::newRow("circle, device pixel ratio 2") << kCircle << 2.0;
        QTest::newRow("plus, device pixel ratio 2") << kPlus << 2.0;
        QTest::newRow("circle, device pixel ratio 1.5") << kCircle << 1.5;
    }

    void stampsMatchDrawnShapes() {
        QFETCH(QCPScatterStyle::ScatterShape, shape);
        QFETCH(double, scale);
        const QSize size(160, 120);
        const QVector<QPointF> points = scatteredPoints(300, size);
        MarkerStamps stamps;
        const QImage stamped = drawMarkers(background(size, scale), points, shape, &stamps);
        const QImage drawn = drawMarkers(background(size, scale), points, shape, nullptr);
        QVERIFY(stamps.renderedCount() > 0); // stamped indeed, not drawn as shapes
        const stepatt::test::MarkerComparison comparison =
            stepatt::test::compareMarkers(stamped, drawn, deviceCentres(points, scale),
                                          (markerStyle(shape).size() / 2 + 2) * scale);
        QVERIFY2(comparison.withinTolerance(), qPrintable(comparison.describe()));
    }

    // A marker on exactly the place of one before it is stamped once; drawn twice, its
    // anti-aliased edge would darken.
    void exactOverlapIsStampedOnce() {
        const QPointF p(40.25, 30.75);
        const QPointF q(80.5, 60.125);
        MarkerStamps once;
        MarkerStamps twice;
        const QImage single = drawMarkers(background({120, 90}, 1), {p, q}, kCircle, &once);
        const QImage repeated =
            drawMarkers(background({120, 90}, 1), {p, q, p, p}, kCircle, &twice);
        QCOMPARE(repeated, single);
    }

    // Printing and vector output get the shapes themselves.
    void vectorOutputDrawsShapes() {
        QPicture picture;
        QCPPainter painter(&picture);
        painter.setMode(QCPPainter::pmVectorized);
        painter.setAntialiasing(true);
        QVERIFY(!MarkerStamps::canStamp(painter));
        MarkerStamps stamps;
        stamps.draw(painter, {QPointF(10, 10), QPointF(20, 15)}, markerStyle(kCircle), kLinePen);
        painter.end();
        QCOMPARE(stamps.renderedCount(), 0);
        QVERIFY(picture.boundingRect().contains(QRect(8, 8, 14, 9)));
    }

    // However the markers fall, one style never holds more than one picture per sub-pixel offset.
    void picturesStayBounded() {
        MarkerStamps stamps;
        drawMarkers(background({300, 200}, 1), scatteredPoints(5000, {300, 200}), kPlus, &stamps);
        QVERIFY(stamps.renderedCount() <= MarkerStamps::kPhases * MarkerStamps::kPhases);
        drawMarkers(background({300, 200}, 1), {QPointF(10, 10)}, kCircle, &stamps);
        QCOMPARE(stamps.renderedCount(), 1); // a new style starts afresh
    }
};

STEPATT_QTEST_MAIN(MarkerStampsTest)
#include "marker_stamps_test.moc"
