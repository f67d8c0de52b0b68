// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/docking/dock_slot.h"

#include <QFrame>
#include <QPointer>

namespace stepatt {

class DockDrag;
class FloatingDockWindow;

// Panel2: a lowered one-pixel bevel and a 5-pixel border around its one child, the chart. The
// 6-pixel frame starts a docking drag: released over the dock site (the main window) the panel
// docks there, released anywhere else it floats in a stay-on-top tool window of its own.
class DockablePanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kBorderWidth = 5;

    enum class State {
        Placed,   // in the main window where it started, not recorded as docked
        Docked,   // in the main window, recorded as its only docked client
        Floating, // in a floating window of its own
        Hidden,   // its floating window was closed: shown nowhere until docked back (dockBack)
    };
    Q_ENUM(State)

    explicit DockablePanel(QWidget* parent = nullptr);
    ~DockablePanel() override;

    // Puts `content` inside the frame, filling it.
    void setContent(QWidget* content);

    // The window that takes the panel back when it is dropped on it. Until this is set, the
    // window the panel is in when the first drag starts.
    void setDockSite(QWidget* site);
    QWidget* dockSite() const { return m_site; }

    State state() const { return m_state; }
    FloatingDockWindow* floatingWindow() const;
    bool isDragging() const { return m_drag != nullptr; }
    const DockDrag* drag() const { return m_drag; }

    // The size the outline of a drag has: the current size while floating, else the size the
    // panel last had while floating, else the current size.
    QSize undockedSize() const;

    // Makes the panel fill the client area of whatever hosts it; for the end of a docking drag.
    void fillHost();

    // Brings a hidden panel back into its dock site, to the place it left there, as docked.
    // Does nothing in any other state.
    void dockBack();

    // A docking drag, driven by the panel's frame and by the floating window's caption bar.
    // `source` is the widget that holds the mouse (and takes the keyboard) during the drag.
    void beginDrag(QPoint globalPos, QWidget* source);
    void dragTo(QPoint globalPos, Qt::KeyboardModifiers modifiers);
    void endDrag(QPoint globalPos, Qt::KeyboardModifiers modifiers);
    void cancelDrag();

    // Whether `pos` (in the panel's coordinates) lies on the frame that starts a drag.
    bool isOnFrame(QPoint pos) const;

signals:
    // After every docking drag, however it ended.
    void endDock();
    void stateChanged(stepatt::DockablePanel::State state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isDropTargetAt(QPoint globalPos, Qt::KeyboardModifiers modifiers) const;
    QRect globalRect() const;
    void finishDrag();
    void dockInSite();
    void floatAt(const QRect& outline);
    void moveFloatingTo(const QRect& outline);
    void hideWithWindow();
    void setState(State state);

    State m_state = State::Placed;
    QPointer<QWidget> m_site;
    DockSlot m_slot;
    // Held as a plain widget: the panel may be destroyed from inside the window's own
    // destructor, when the window is no longer a FloatingDockWindow.
    QPointer<QWidget> m_floatingWindow;
    QSize m_lastFloatingSize;
    DockDrag* m_drag = nullptr;
};

} // namespace stepatt
