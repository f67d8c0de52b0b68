// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/chart_mouse_gestures.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <qcustomplot.h>

namespace stepatt {

namespace {

// A zoom rectangle narrower or lower than this is taken for an unsteady click.
constexpr int kMinimumZoomPixels = 4;
// A drag shorter than this in any other direction does not undo the zoom.
constexpr int kMinimumUndoPixels = 3;

} // namespace

// The filter sees the chart's events before the chart does. The chart is the parent of both this
// object and the band, so they are deleted with it.
ChartMouseGestures::ChartMouseGestures(QCustomPlot* chart)
    : QObject(chart), m_chart(chart), m_band(new QRubberBand(QRubberBand::Rectangle, chart)) {
    chart->installEventFilter(this);
}

// True keeps an event from QCustomPlot's own mouse handling; false lets it go on to the chart.
bool ChartMouseGestures::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_chart) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return press(static_cast<const QMouseEvent&>(*event));
    case QEvent::MouseMove:
        return move(static_cast<const QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        return release(static_cast<const QMouseEvent&>(*event));
    default:
        return false;
    }
}

bool ChartMouseGestures::press(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    // A second button pressed during a drag is swallowed, so that the origin and the kind of drag
    // stay those of the first.
    if (m_drag != Drag::None) {
        return true;
    }
    if (event.button() == Qt::LeftButton) {
        m_drag = Drag::Zoom;
        m_band->setGeometry(QRect(at, QSize()));
        m_band->show();
    } else if (event.button() == Qt::RightButton && m_chart->axisRect()->rect().contains(at)) {
        m_drag = Drag::Scroll;
    } else {
        return false;
    }
    m_origin = m_last = at;
    return true;
}

bool ChartMouseGestures::move(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    if (m_drag == Drag::Zoom) {
        m_band->setGeometry(QRect(m_origin, at).normalized());
    } else if (m_drag == Drag::Scroll && at != m_last) {
        // The delta counts from the last position, not from the origin: a press at x 100 with
        // moves to 103 and 110 gives 3, then 7.
        emit scrollAsked(at - m_last);
    } else {
        return m_drag != Drag::None;
    }
    m_last = at;
    return true;
}

bool ChartMouseGestures::release(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    if (m_drag == Drag::Zoom && event.button() == Qt::LeftButton) {
        m_band->hide();
        m_drag = Drag::None;
        finishZoomDrag(at);
        return true;
    }
    if (m_drag == Drag::Scroll && event.button() == Qt::RightButton) {
        // The release may lie beyond the last move; the rest is sent so that the scroll ends under
        // the pointer.
        if (at != m_last) {
            emit scrollAsked(at - m_last);
        }
        m_drag = Drag::None;
        return true;
    }
    return m_drag != Drag::None;
}

void ChartMouseGestures::finishZoomDrag(const QPoint& end) {
    const QPoint drag = end - m_origin;
    // A drag of (10, 2) goes to the lower right but is too low, so it does nothing; (5, 0) counts
    // as another direction and undoes the zoom; (-1, -1) is too short for that.
    if (drag.x() > 0 && drag.y() > 0) {
        if (drag.x() >= kMinimumZoomPixels && drag.y() >= kMinimumZoomPixels) {
            emit zoomAsked(QRect(m_origin, end));
        }
    } else if (drag.manhattanLength() >= kMinimumUndoPixels) {
        emit undoZoomAsked();
    }
}

} // namespace stepatt
