// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdlib>

namespace stepatt::test {

// Each channel of `actual` within `tolerance` of `expected`.
inline bool nearColour(QColor actual, QColor expected, int tolerance) {
    // Alpha is not compared. With a tolerance of 10, a red of 240 matches 250 but 239 does not.
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

inline QString describeColour(QColor c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The pixels of `region` near `colour`.
inline int countNearColour(const QImage& image, const QRect& region, QColor colour, int tolerance) {
    int count = 0;
    // QRect's bottom() and right() still lie inside it, hence <=: a region 3 wide and 2 high at
    // 0,0 covers x 0 to 2 and y 0 to 1.
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            count += nearColour(image.pixelColor(x, y), colour, tolerance);
        }
    }
    return count;
}

} // namespace stepatt::test
