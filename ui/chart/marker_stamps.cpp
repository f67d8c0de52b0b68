// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/marker_stamps.h"

#include <QPaintDevice>
#include <cmath>
#include <unordered_set>

namespace stepatt {

namespace {

// A device position split into a whole pixel and the nearest sub-pixel phase.
struct SnappedPosition {
    int pixel;
    int phase;
};

// Flooring first keeps the remainder from 0 up to 1 for negative positions too. With 16 phases,
// 12.30 gives 0.30 * 16 = 4.8 and so pixel 12, phase 5.
SnappedPosition snap(double device) {
    double pixel = std::floor(device);
    long phase = std::lround((device - pixel) * MarkerStamps::kPhases);
    // A remainder close to 1 rounds up to kPhases, which has no picture: 12.97 gives 15.52,
    // rounded to 16, and becomes pixel 13, phase 0. stampAt relies on phases staying within 0 to
    // 15.
    if (phase == MarkerStamps::kPhases) {
        pixel += 1;
        phase = 0;
    }
    return {static_cast<int>(pixel), static_cast<int>(phase)};
}

// One key for a stamp's place: its pixel and its phase in both directions.
quint64 placeKey(SnappedPosition x, SnappedPosition y) {
    const auto word = [](SnappedPosition p) {
        return (static_cast<quint64>(static_cast<quint32>(p.pixel)) << 8) |
               static_cast<quint64>(p.phase);
    };
    // The shift drops the top byte of x's pixel and lays x's phase over the top byte of y's. The
    // key is still unique for the positions draw() lets through: below 1e6 that byte holds nothing
    // but sign bits, so 0 to 15 and their inverted forms remain distinct.
    return (word(x) << 32) ^ word(y);
}

bool isPlainScale(const QTransform& transform) {
    // Rotation, shear, mirroring and unequal scales are refused, because a Look carries one
    // positive scale for both directions.
    return transform.type() <= QTransform::TxScale && transform.m11() > 0 &&
           transform.m11() == transform.m22();
}

void drawShapes(QCPPainter& painter, const QVector<QPointF>& points, const QCPScatterStyle& style,
                const QPen& defaultPen) {
    style.applyTo(&painter, defaultPen);
    for (const QPointF& point : points) {
        style.drawShape(&painter, point);
    }
}

} // namespace

bool MarkerStamps::Look::operator==(const Look& other) const {
    return shape == other.shape && size == other.size && pen == other.pen && brush == other.brush &&
           scale == other.scale;
}

bool MarkerStamps::canStamp(const QCPPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device || painter.modes().testFlag(QCPPainter::pmVectorized) || !painter.antialiasing()) {
        return false;
    }
    if (device->devType() != QInternal::Pixmap && device->devType() != QInternal::Image) {
        return false;
    }
    return painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.opacity() == 1.0 && isPlainScale(painter.deviceTransform());
}

MarkerStamps::Look MarkerStamps::lookOf(const QCPScatterStyle& style, const QPen& defaultPen,
                                        double scale) {
    // The pen is resolved here, so that a changed default pen counts as a new look when the style
    // has none of its own.
    return {style.shape(), style.size(), style.isPenDefined() ? style.pen() : defaultPen,
            style.brush(), scale};
}

void MarkerStamps::prepareFor(const Look& look) {
    // The emptiness test covers the first use, when the look could match the default one with no
    // slots allocated yet.
    if (look == m_look && !m_stamps.isEmpty()) {
        return;
    }
    m_look = look;
    // Half the shape, half its outline and a pixel of anti-aliasing, with a pixel to spare.
    const double outline = std::max(1.0, look.pen.widthF());
    // A size of 4 with an outline of 1 gives ceil(2.5) + 2 = 5 at scale 1, and ceil(5) + 2 = 7 at
    // scale 2.
    m_halfExtent = static_cast<int>(std::ceil(look.scale * (look.size + outline) / 2)) + 2;
    // Replacing the vector drops the pictures of the old look; a null pixmap marks a phase not
    // rendered yet.
    m_stamps = QVector<QPixmap>(kPhases * kPhases);
}

// Needs prepareFor to have run for the same style and pen. The returned reference lasts until
// prepareFor replaces the vector.
const QPixmap& MarkerStamps::stampAt(int phaseX, int phaseY, const QCPScatterStyle& style,
                                     const QPen& defaultPen) {
    QPixmap& stamp = m_stamps[phaseY * kPhases + phaseX];
    if (!stamp.isNull()) {
        return stamp;
    }
    // The two extra pixels hold the centre's own pixel and its shift by a phase of up to 15/16.
    const int side = 2 * m_halfExtent + 2;
    stamp = QPixmap(side, side);
    stamp.fill(Qt::transparent);
    QCPPainter painter(&stamp);
    painter.setAntialiasing(true);
    // The marker's centre at the phase's offset from a whole pixel, in device pixels, exactly
    // as the chart's own painter would place it.
    const double scale = m_look.scale;
    painter.setTransform(QTransform(scale, 0, 0, scale, m_halfExtent + double(phaseX) / kPhases,
                                    m_halfExtent + double(phaseY) / kPhases));
    style.applyTo(&painter, defaultPen);
    style.drawShape(&painter, 0, 0);
    return stamp;
}

void MarkerStamps::draw(QCPPainter& painter, const QVector<QPointF>& points,
                        const QCPScatterStyle& style, const QPen& defaultPen) {
    if (style.isNone() || points.isEmpty()) {
        return;
    }
    // Pixmap and custom shapes carry content that Look does not compare, so a kept picture could
    // show the wrong marker.
    if (!canStamp(painter) || style.shape() == QCPScatterStyle::ssPixmap ||
        style.shape() == QCPScatterStyle::ssCustom) {
        drawShapes(painter, points, style, defaultPen);
        return;
    }
    // Taken before the world transform changes below, since the points still have to be mapped
    // with the original one.
    const QTransform toDevice = painter.deviceTransform();
    prepareFor(lookOf(style, defaultPen, toDevice.m11()));

    painter.save();
    // Stamps are copied pixel for pixel: the painter's own scale is taken out.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    // With any transform left over, pictures would be shifted or resampled; restoring first lets
    // the shapes use the caller's transform.
    if (painter.deviceTransform().type() != QTransform::TxNone) {
        painter.restore();
        drawShapes(painter, points, style, defaultPen);
        return;
    }
    std::unordered_set<quint64> stamped;
    stamped.reserve(static_cast<std::size_t>(points.size()));
    for (const QPointF& point : points) {
        const QPointF device = toDevice.map(point);
        // The limit also keeps the conversion to int in range and the place keys unique.
        if (!std::isfinite(device.x()) || !std::isfinite(device.y()) ||
            std::abs(device.x()) > 1e6 || std::abs(device.y()) > 1e6) {
            continue; // far outside anything painted
        }
        const SnappedPosition x = snap(device.x());
        const SnappedPosition y = snap(device.y());
        // Positions 12.30 and 12.32 both snap to pixel 12, phase 5. If the other direction matches
        // too, the second marker is skipped.
        if (!stamped.insert(placeKey(x, y)).second) {
            continue;
        }
        const QPixmap& stamp = stampAt(x.phase, y.phase, style, defaultPen);
        painter.drawPixmap(QPoint(x.pixel - m_halfExtent, y.pixel - m_halfExtent), stamp);
    }
    painter.restore();
}

int MarkerStamps::renderedCount() const {
    int count = 0;
    for (const QPixmap& stamp : m_stamps) {
        count += !stamp.isNull();
    }
    return count;
}

} // namespace stepatt
