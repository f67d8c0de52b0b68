// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace stepatt::test {

// Stamped markers against the same markers drawn one by one as shapes. A stamp is the marker
// rendered at the nearest of 16 x 16 sub-pixel offsets, so it lands within 1/32 of a device
// pixel of the exact position in each direction. Moved that far, an anti-aliased edge sweeps at
// most 1/16 of a pixel, and a pixel holds at most two edges of a marker (the outline's inner and
// outer edge): at most 1/8 of its coverage, 32 levels of 255. The stamp is also blended onto the
// chart as one picture where the shape's fill and outline are blended one after the other, which
// rounds differently in those same edge pixels (by up to 5 levels, measured with 256 x 256
// offsets, where the placement error all but vanishes). The largest differences measured in these
// tests are 22 levels (300 scattered markers) and 13 (the chart's runs). So each channel may
// differ by up to 32 levels, and only
// within a marker's reach of a point; everywhere else the pictures are the same.
inline constexpr int kStampTolerance = 32;

struct MarkerComparison {
    int differingPixels = 0;
    int largestDifference = 0;
    int differencesAwayFromMarkers = 0; // pixels that differ further than `reach` from a marker

    bool withinTolerance() const {
        return largestDifference <= kStampTolerance && differencesAwayFromMarkers == 0;
    }
    QString describe() const {
        return QStringLiteral("%1 pixels differ, by up to %2 levels; %3 of them away from markers")
            .arg(differingPixels)
            .arg(largestDifference)
            .arg(differencesAwayFromMarkers);
    }
};

// Compares two pictures of the same size; `markers` are the markers' centres in the pictures'
// pixels and `reach` how far from a centre a marker's pixels go.
inline MarkerComparison compareMarkers(const QImage& stamped, const QImage& drawn,
                                       const QVector<QPointF>& markers, double reach) {
    MarkerComparison result;
    const QImage a = stamped.convertToFormat(QImage::Format_ARGB32);
    const QImage b = drawn.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = rowA[x];
            const QRgb q = rowB[x];
            const int difference =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (difference == 0) {
                continue;
            }
            ++result.differingPixels;
            result.largestDifference = std::max(result.largestDifference, difference);
            const QPointF centre(x + 0.5, y + 0.5);
            const bool nearMarker = std::any_of(markers.begin(), markers.end(), [&](QPointF m) {
                return std::abs(m.x() - centre.x()) <= reach &&
                       std::abs(m.y() - centre.y()) <= reach;
            });
            if (!nearMarker) {
                ++result.differencesAwayFromMarkers;
            }
        }
    }
    return result;
}

} // namespace stepatt::test
