// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/docking/dockable_panel.h"

#include "ui/docking/dock_caption_bar.h"
#include "ui/docking/dock_drag.h"
#include "ui/docking/drop_target.h"
#include "ui/docking/floating_dock_window.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace stepatt {

namespace {

// Carries a panel between its place in a host window and a floating window of its own. A press on
// the frame or on the floating caption reaches beginDrag(), which creates the one DockDrag; moves
// feed it through dragTo(), and endDrag() picks dockInSite(), moveFloatingTo() or floatAt() from
// the drop position and m_state. Every drag, cancelled ones included, closes through finishDrag().
// m_slot remembers the place left behind, so floatAt() has to vacate it before dockInSite() can
// refill it.
QPoint globalPoint(const QMouseEvent* event) {
    return event->globalPosition().toPoint();
}

} // namespace

DockablePanel::DockablePanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    // The layout sits inside the frame line, so the border makes a 6-pixel frame in all.
    layout->setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::DragMoveCursor);
}

DockablePanel::~DockablePanel() {
    // The drag has no parent object, so the panel must delete it; its destructor also removes the
    // event filter and releases the keyboard.
    delete m_drag;
    // A floating window without its panel has no use; it goes with the panel.
    if (m_floatingWindow && !m_floatingWindow->isAncestorOf(this)) {
        m_floatingWindow->deleteLater();
    }
}

void DockablePanel::setContent(QWidget* content) {
    layout()->addWidget(content);
    // The drag cursor belongs to the frame only: the content shows its own.
    if (!content->testAttribute(Qt::WA_SetCursor)) {
        content->setCursor(Qt::ArrowCursor);
    }
}

void DockablePanel::setDockSite(QWidget* site) {
    m_site = site;
}

FloatingDockWindow* DockablePanel::floatingWindow() const {
    return static_cast<FloatingDockWindow*>(m_floatingWindow.data());
}

QSize DockablePanel::undockedSize() const {
    // A default QSize is -1 by -1 and so not valid: a panel that has never come back from floating
    // falls through to its current size.
    if (m_state != State::Floating && m_lastFloatingSize.isValid()) {
        return m_lastFloatingSize;
    }
    return size();
}

void DockablePanel::fillHost() {
    QWidget* host = parentWidget();
    if (!host) {
        return;
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const QLayout* hostLayout = host->layout();
    // A layout that manages the panel sets its geometry itself; only without one is it set by
    // hand.
    if (!hostLayout || hostLayout->indexOf(this) < 0) {
        setGeometry(host->contentsRect());
    }
}

bool DockablePanel::isOnFrame(QPoint pos) const {
    // The bevel and the layout's margins make the frame, whatever they are scaled to.
    const QRect inner = contentsRect().marginsRemoved(layout()->contentsMargins());
    return rect().contains(pos) && !inner.contains(pos);
}

QRect DockablePanel::globalRect() const {
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

bool DockablePanel::isDropTargetAt(QPoint globalPos, Qt::KeyboardModifiers modifiers) const {
    // window() is whatever holds the panel now, and is passed so that it does not count as
    // covering the site. A docked panel never has a target, so releasing it over the site makes it
    // float.
    return isDropTarget(m_site, {globalPos, modifiers, window(), m_state == State::Docked});
}

void DockablePanel::beginDrag(QPoint globalPos, QWidget* source) {
    if (m_drag || m_state == State::Hidden) {
        return;
    }
    // Taken before the panel first leaves, because once it floats window() would be the floating
    // window.
    if (!m_site && m_state == State::Placed) {
        m_site = window();
    }
    m_drag = new DockDrag(source, globalPos, globalRect(), undockedSize(),
                          [this](QPoint pos, Qt::KeyboardModifiers modifiers) {
                              return isDropTargetAt(pos, modifiers);
                          });
    connect(m_drag, &DockDrag::cancelled, this, &DockablePanel::cancelDrag);
    // The constructor shows nothing; this first move puts the outline on screen before the pointer
    // has moved.
    m_drag->moveTo(globalPos, QGuiApplication::queryKeyboardModifiers());
}

void DockablePanel::dragTo(QPoint globalPos, Qt::KeyboardModifiers modifiers) {
    if (m_drag) {
        m_drag->moveTo(globalPos, modifiers);
    }
}

void DockablePanel::endDrag(QPoint globalPos, Qt::KeyboardModifiers modifiers) {
    if (!m_drag) {
        return;
    }
    // The outline keeps the grab point: a panel at (100, 100) pressed at (103, 150) and released
    // at (403, 350) lands at (400, 300).
    const QRect outline = m_drag->outlineAt(globalPos);
    // Asked before anything is docked or floated, since the answer depends on m_state and on the
    // window the panel is in.
    const bool overTarget = isDropTargetAt(globalPos, modifiers);
    m_drag->stop();
    if (overTarget) {
        dockInSite();
    } else if (m_state == State::Floating) {
        moveFloatingTo(outline);
    } else {
        floatAt(outline);
    }
    finishDrag();
}

void DockablePanel::cancelDrag() {
    if (!m_drag) {
        return;
    }
    m_drag->stop();
    finishDrag();
}

void DockablePanel::finishDrag() {
    // The drag may end from inside one of its own event handlers.
    m_drag->deleteLater();
    // Cleared before endDock goes out, so listeners see isDragging() as false and a new drag can
    // begin although the old object is still waiting for deletion.
    m_drag = nullptr;
    emit endDock();
}

void DockablePanel::dockBack() {
    if (m_state == State::Hidden) {
        dockInSite();
    }
}

void DockablePanel::setState(State state) {
    if (m_state == state) {
        return;
    }
    m_state = state;
    emit stateChanged(state);
}

void DockablePanel::dockInSite() {
    // A panel that is only Placed has never left its spot: it has no slot to refill and just
    // becomes Docked.
    if (m_state == State::Floating || m_state == State::Hidden) {
        // Read while the panel is still in its floating window, as returning to the host may
        // resize it.
        m_lastFloatingSize = size();
        QWidget* floating = m_floatingWindow;
        // Comes before the window is deleted, because a widget deletes its children with it.
        m_slot.refill(this);
        m_floatingWindow = nullptr;
        floating->hide();
        // The drag may have started on the floating window's caption, which is still
        // delivering its mouse event.
        floating->deleteLater();
    }
    setState(State::Docked);
    if (m_site) {
        m_site->raise();
        m_site->activateWindow();
    }
}

void DockablePanel::floatAt(const QRect& outline) {
    // vacate() reads the panel's present parent and geometry, so it must run before setClient()
    // hands the panel over.
    m_slot.vacate(this);
    auto* floating = new FloatingDockWindow;
    m_floatingWindow = floating;
    floating->setClient(this);
    floating->placeAt(outline.topLeft(), outline.size());
    connect(floating->captionBar(), &DockCaptionBar::dragPressed, this,
            [this, floating](QPoint pos) { beginDrag(pos, floating->captionBar()); });
    connect(floating->captionBar(), &DockCaptionBar::dragMoved, this,
            [this](QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
                if (buttons & Qt::LeftButton) {
                    dragTo(pos, modifiers);
                } else {
                    endDrag(pos, modifiers);
                }
            });
    connect(floating->captionBar(), &DockCaptionBar::dragReleased, this, &DockablePanel::endDrag);
    // Closing does not delete the window here: the panel goes to Hidden, and dockBack() later
    // fetches it and disposes of the window.
    connect(floating, &FloatingDockWindow::closed, this, &DockablePanel::hideWithWindow);
    if (m_site) {
        // The floating window has no parent, so it is tied to the site's life here. Being the
        // connection's context object, it drops the connection if it is destroyed first.
        connect(m_site, &QObject::destroyed, floating, [floating] { delete floating; });
    }
    setState(State::Floating);
    floating->show();
    floating->activateWindow();
}

void DockablePanel::moveFloatingTo(const QRect& outline) {
    if (m_floatingWindow) {
        // The outline describes the panel, not the window, so the window moves by the panel's
        // shift: window at (500, 300), panel at (504, 322) and outline at (604, 422) put the
        // window at (600, 400).
        m_floatingWindow->move(m_floatingWindow->pos() + outline.topLeft() -
                               globalRect().topLeft());
    }
}

void DockablePanel::hideWithWindow() {
    // Does nothing without a drag; with one, endDock is emitted before stateChanged.
    cancelDrag();
    setState(State::Hidden);
}

void DockablePanel::mousePressEvent(QMouseEvent* event) {
    // Presses that the content ignores also come up to the panel, hence the position check.
    if (event->button() == Qt::LeftButton && isOnFrame(event->position().toPoint())) {
        beginDrag(globalPoint(event), this);
        return;
    }
    QFrame::mousePressEvent(event);
}

void DockablePanel::mouseMoveEvent(QMouseEvent* event) {
    if (!m_drag) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    // A release that never arrived (the grab was broken) ends the drag where the pointer is.
    if (event->buttons() & Qt::LeftButton) {
        dragTo(globalPoint(event), event->modifiers());
    } else {
        endDrag(globalPoint(event), event->modifiers());
    }
}

void DockablePanel::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button during a drag leaves the drag running.
    if (m_drag && event->button() == Qt::LeftButton) {
        endDrag(globalPoint(event), event->modifiers());
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace stepatt
