// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class QCustomPlot;
class QMouseEvent;
class QRect;
class QRubberBand;

namespace stepatt {

// The chart's mouse: a left drag towards the lower right zooms to the dragged rectangle, a left
// drag in any other direction undoes the zoom, a right drag that starts in the plot area scrolls.
// The chart does what the gestures ask for (ResultChart connects them).
class ChartMouseGestures : public QObject {
    Q_OBJECT
public:
    explicit ChartMouseGestures(QCustomPlot* chart);

signals:
    // The dragged rectangle, in the chart's pixels.
    void zoomAsked(const QRect& area);
    void undoZoomAsked();
    void scrollAsked(const QPoint& delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Zoom, Scroll };

    bool press(const QMouseEvent& event);
    bool move(const QMouseEvent& event);
    bool release(const QMouseEvent& event);
    void finishZoomDrag(const QPoint& end);

    QCustomPlot* m_chart;
    QRubberBand* m_band;
    Drag m_drag = Drag::None;
    QPoint m_origin;
    QPoint m_last;
};

} // namespace stepatt
