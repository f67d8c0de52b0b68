// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QVector>
#include <qcustomplot.h>

namespace stepatt {

// Draws a series' markers by copying small pre-rendered pictures instead of painting every
// marker as a vector shape. Each picture is the marker as QCPScatterStyle draws it, rendered
// at one of kPhases x kPhases sub-pixel offsets; a marker is stamped from the picture whose
// offset is nearest its exact position, so it lands within 1/(2 kPhases) of a device pixel of
// where the shape would be drawn. Markers that land on exactly the same place are stamped once.
// The pictures are kept for the style and device pixel ratio they were rendered for.
class MarkerStamps {
public:
    static constexpr int kPhases = 16;

    // Whether `painter` paints into pixels, anti-aliased, with a plain scale: where stamps
    // stand in for the shapes. Printing and vector output draw the shapes themselves.
    static bool canStamp(const QCPPainter& painter);

    // Draws `style` at each of `points` (in the painter's coordinates), with `defaultPen` where
    // the style has no pen of its own. Falls back to drawing the shapes where stamps cannot
    // stand in for them.
    void draw(QCPPainter& painter, const QVector<QPointF>& points, const QCPScatterStyle& style,
              const QPen& defaultPen);

    // How many pictures are rendered at the moment; for tests.
    int renderedCount() const;

private:
    struct Look {
        QCPScatterStyle::ScatterShape shape = QCPScatterStyle::ssNone;
        double size = 0;
        QPen pen;
        QBrush brush;
        double scale = 0;

        bool operator==(const Look& other) const;
    };

    static Look lookOf(const QCPScatterStyle& style, const QPen& defaultPen, double scale);
    void prepareFor(const Look& look);
    const QPixmap& stampAt(int phaseX, int phaseY, const QCPScatterStyle& style,
                           const QPen& defaultPen);

    Look m_look;
    int m_halfExtent = 0;      // device pixels from a picture's edge to its marker's centre
    QVector<QPixmap> m_stamps; // kPhases * kPhases, rendered on first use
};

} // namespace stepatt
