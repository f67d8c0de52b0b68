// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/docking/floating_dock_window.h"

#include "ui/docking/dock_caption_bar.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>
#include <qdrawutil.h>

namespace stepatt {

namespace {

// How far along an edge from a corner a press resizes both edges of that corner.
constexpr int kCornerReach = 12;

// Picks the resize cursor for a set of edges. Left with top and right with bottom lie on the
// falling diagonal and share one shape, the other two corners share the opposite one, and no edges
// gives the plain arrow, which undoes a resize cursor set earlier.
Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool mainDiagonal =
            edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        return mainDiagonal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) {
        return Qt::SizeHorCursor;
    }
    if (vertical) {
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace

FloatingDockWindow::FloatingDockWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_captionBar(new DockCaptionBar(this)) {
    // Closing the main window ends the program even while this window is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Without tracking, move events come only while a button is down, and the cursor would not
    // change as the pointer passes over the border.
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    // The margins keep the border clear of child widgets, so presses there reach this window's own
    // mouse handlers.
    layout->setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
    layout->setSpacing(0);
    layout->addWidget(m_captionBar);
    // The caption bar's height is read once here, so the bar must have its final height when its
    // constructor returns. With a bar 20 high the least size is 68 by 28: two borders of 4 plus 60
    // across, and plus 20 down.
    const int minimumWidth = 2 * kBorderWidth + 3 * m_captionBar->height();
    setMinimumSize(minimumWidth, 2 * kBorderWidth + m_captionBar->height());
    connect(m_captionBar, &DockCaptionBar::closeClicked, this, &QWidget::close);
}

// Needs a non-null widget. It becomes this window's child, and the stretch of 1 gives it the
// height that the caption bar leaves over.
void FloatingDockWindow::setClient(QWidget* client) {
    m_client = client;
    client->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(client, 1);
    // Changing a widget's parent hides it, so it has to be shown again.
    client->show();
}

// Works outwards from the client area: with a caption bar 20 high, a client of 200 by 100 makes a
// window of 208 by 128. The window has no system frame, so its geometry is also its outer
// rectangle.
void FloatingDockWindow::placeAt(QPoint outerTopLeft, QSize clientSize) {
    const QSize outer(clientSize.width() + 2 * kBorderWidth,
                      clientSize.height() + 2 * kBorderWidth + m_captionBar->height());
    setGeometry(QRect(outerTopLeft, outer));
}

QRect FloatingDockWindow::clientGeometry() const {
    const QPoint topLeft = mapToGlobal(QPoint(kBorderWidth, kBorderWidth + m_captionBar->height()));
    return QRect(topLeft, QSize(width() - 2 * kBorderWidth,
                                height() - 2 * kBorderWidth - m_captionBar->height()));
}

void FloatingDockWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

void FloatingDockWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
}

void FloatingDockWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        m_captionBar->update();
    }
    QWidget::changeEvent(event);
}

// Finds the edges that a press at `pos`, in window coordinates, would drag. Only the border itself
// counts, but within kCornerReach of a corner it takes in the neighbouring edge too. So (2, 50) in
// a window 200 by 100 is the left edge, (2, 8) is left and top, and (8, 8) is none, being inside
// the border.
Qt::Edges FloatingDockWindow::edgesAt(QPoint pos) const {
    Qt::Edges edges;
    const int reach = std::max(kBorderWidth, kCornerReach);
    const bool nearLeft = pos.x() < reach, nearRight = pos.x() >= width() - reach;
    const bool nearTop = pos.y() < reach, nearBottom = pos.y() >= height() - reach;
    const bool onLeft = pos.x() < kBorderWidth, onRight = pos.x() >= width() - kBorderWidth;
    const bool onTop = pos.y() < kBorderWidth, onBottom = pos.y() >= height() - kBorderWidth;
    if (onLeft || ((onTop || onBottom) && nearLeft)) {
        edges |= Qt::LeftEdge;
    }
    if (onRight || ((onTop || onBottom) && nearRight)) {
        edges |= Qt::RightEdge;
    }
    if (onTop || ((onLeft || onRight) && nearTop)) {
        edges |= Qt::TopEdge;
    }
    if (onBottom || ((onLeft || onRight) && nearBottom)) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

void FloatingDockWindow::mousePressEvent(QMouseEvent* event) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !edges) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager sizes the window where it can; elsewhere the window sizes itself.
    if (windowHandle() && windowHandle()->startSystemResize(edges)) {
        // m_resizeEdges stays empty on this path, so the move and release handlers leave the
        // sizing to the window manager.
        return;
    }
    m_resizeEdges = edges;
    // Global coordinates, because local ones shift under the pointer when the left or top edge
    // moves the window.
    m_resizeStart = event->globalPosition().toPoint();
    m_geometryAtResizeStart = geometry();
}

void FloatingDockWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_resizeEdges && (event->buttons() & Qt::LeftButton)) {
        resizeFromEdges(event->globalPosition().toPoint());
        return;
    }
    // Reached with the left button up as well, so a resize whose release never arrived ends at the
    // next move.
    m_resizeEdges = {};
    setCursor(cursorFor(edgesAt(event->position().toPoint())));
}

void FloatingDockWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_resizeEdges && event->button() == Qt::LeftButton) {
        resizeFromEdges(event->globalPosition().toPoint());
        m_resizeEdges = {};
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Applies the whole distance from the press to the geometry saved then, so rounding and clamping
// do not add up over many moves.
void FloatingDockWindow::resizeFromEdges(QPoint globalPos) {
    const QPoint delta = globalPos - m_resizeStart;
    QRect rect = m_geometryAtResizeStart;
    const QSize least = minimumSize();
    if (m_resizeEdges & Qt::LeftEdge) {
        // The opposite edge stays put and the moving one stops at the minimum size. QRect's
        // right() is left + width - 1, hence the 1: with left 100, right 299 and a least width of
        // 68, left stops at 232. Without the limit, a drag past the minimum would push the window
        // along.
        rect.setLeft(std::min(rect.left() + delta.x(), rect.right() + 1 - least.width()));
    }
    if (m_resizeEdges & Qt::RightEdge) {
        rect.setRight(std::max(rect.right() + delta.x(), rect.left() + least.width() - 1));
    }
    if (m_resizeEdges & Qt::TopEdge) {
        rect.setTop(std::min(rect.top() + delta.y(), rect.bottom() + 1 - least.height()));
    }
    if (m_resizeEdges & Qt::BottomEdge) {
        rect.setBottom(std::max(rect.bottom() + delta.y(), rect.top() + least.height() - 1));
    }
    setGeometry(rect);
}

} // namespace stepatt
