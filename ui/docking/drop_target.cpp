// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/docking/drop_target.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace stepatt {

namespace {

// Decides whether letting go of a dragged panel at a point would dock it in the site.
// isDropTarget() first rules out sites and states that cannot take the panel, then tests the
// pointer against the enlarged window frame, and last asks otherWindowInFront() whether another
// top-level window covers that point. That scan relies on staysInFrontOf(), which judges by window
// kind, flags and ownership before it turns to the platform.
bool isOwnedBy(const QWidget* window, const QWidget* owner) {
    for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget()) {
        if (w->window() == owner) {
            return true;
        }
    }
    const QWindow* handle = window->windowHandle();
    const QWindow* ownerHandle = owner->windowHandle();
    for (const QWindow* w = handle ? handle->transientParent() : nullptr; w;
         w = w->transientParent()) {
        // w is not null inside the loop, so an owner without a native window matches nothing.
        if (w == ownerHandle) {
            return true;
        }
    }
    return false;
}

// Qt offers no stacking order of top-level windows, so what is always in front is decided from
// the window kinds; for two ordinary windows the platform says which one is on top.
bool staysInFrontOf(const QWidget* window, const QWidget* site, QPoint pointer) {
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) {
        return true;
    }
    if (window->isModal()) {
        return true;
    }
    const bool onTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool siteOnTop = site->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // When just one of the two has the stay-on-top flag, that one is in front; the later tests
    // apply only between equals.
    if (onTop != siteOnTop) {
        return onTop;
    }
    if (isOwnedBy(window, site)) {
        return true;
    }
    const QWindow* handle = window->windowHandle();
    return handle && QGuiApplication::topLevelAt(pointer) == handle;
}

} // namespace

bool otherWindowInFront(const QWidget* site, QPoint pointer, const QWidget* holder) {
    const QWidget* holderWindow = holder ? holder->window() : nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows) {
        // The drag outline must be skipped here: it lies under the pointer as a tool tip window,
        // which staysInFrontOf() puts in front, so no point would ever be a target.
        if (window == site || window == holderWindow || !window->isVisible() ||
            window->isMinimized() || window->testAttribute(Qt::WA_TransparentForMouseEvents) ||
            window->windowFlags().testFlag(Qt::WindowTransparentForInput)) {
            continue;
        }
        if (window->frameGeometry().contains(pointer) && staysInFrontOf(window, site, pointer)) {
            return true;
        }
    }
    return false;
}

bool isDropTarget(const QWidget* site, const DropQuery& query) {
    // Holding Ctrl makes the panel float even over the site.
    if (!site || query.dockedInSite || query.modifiers.testFlag(Qt::ControlModifier)) {
        return false;
    }
    if (!site->isVisible() || !site->isEnabled() || site->isMinimized()) {
        return false;
    }
    // A pointer up to kDropMargin outside the window's frame still counts as over it.
    const QRect grown =
        site->frameGeometry().adjusted(-kDropMargin, -kDropMargin, kDropMargin, kDropMargin);
    if (!grown.contains(query.pointer)) {
        return false;
    }
    return !otherWindowInFront(site, query.pointer, query.holder);
}

} // namespace stepatt
