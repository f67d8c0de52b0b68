// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace stepatt {

// The place a widget holds in its parent, kept by an empty stand-in while the widget is away,
// so the rest of the parent's layout stays as it was and the widget can return to the same spot.
class DockSlot {
public:
    // Puts a stand-in where `widget` is now. The widget itself stays a child of its parent
    // until the caller moves it elsewhere.
    void vacate(QWidget* widget);

    // Makes `widget` a child of the slot's host again, in the stand-in's place, and shows it.
    void refill(QWidget* widget);

    bool isVacant() const { return !m_standIn.isNull(); }
    QWidget* host() const { return m_host; }
    QWidget* standIn() const { return m_standIn; }

private:
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_standIn;
};

} // namespace stepatt
