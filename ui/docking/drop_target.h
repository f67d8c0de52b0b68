// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace stepatt {

// Where and how a docking drag is released, as the drop-target rule needs it.
struct DropQuery {
    QPoint pointer;                  // global position of the pointer
    Qt::KeyboardModifiers modifiers; // keys held at that moment
    const QWidget* holder = nullptr; // the window that holds the panel now
    bool dockedInSite = false;       // the panel is already recorded as docked in the site
};

// The margin by which the site's window rectangle grows for the rule below.
inline constexpr int kDropMargin = 10;

// Whether `site` takes the panel: the pointer lies within the site's window rectangle grown by
// DropMargin, the site is visible and enabled, no other window of the program is in front of it
// at the pointer (the panel's own window and the drag outline do not count), Ctrl is not held,
// and the panel is not already docked in it.
bool isDropTarget(const QWidget* site, const DropQuery& query);

// Whether a window of the program other than `site` and `holder` covers `site` at `pointer`.
bool otherWindowInFront(const QWidget* site, QPoint pointer, const QWidget* holder);

} // namespace stepatt
