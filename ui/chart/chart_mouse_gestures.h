// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QRubberBand;

namespace stepatt {

class ResultChart;

// The chart's mouse: a left drag towards the lower right zooms to the dragged rectangle, a left
// drag in any other direction undoes the zoom, a right drag that starts in the plot area scrolls.
class ChartMouseGestures : public QObject {
    Q_OBJECT
public:
    explicit ChartMouseGestures(ResultChart* chart);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Zoom, Scroll };

    bool press(const QMouseEvent& event);
    bool move(const QMouseEvent& event);
    bool release(const QMouseEvent& event);
    void finishZoomDrag(const QPoint& end);

    ResultChart* m_chart;
    QRubberBand* m_band;
    Drag m_drag = Drag::None;
    QPoint m_origin;
    QPoint m_last;
};

} // namespace stepatt
