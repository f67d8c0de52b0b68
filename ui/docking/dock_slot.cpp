// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/docking/dock_slot.h"

#include <QLayout>
#include <QSplitter>

namespace stepatt {

namespace {

// Swaps `from` for `to` in the host's layout or splitter; false when neither manages `from`.
bool swapInHost(QWidget* host, QWidget* from, QWidget* to) {
    if (auto* splitter = qobject_cast<QSplitter*>(host)) {
        const int index = splitter->indexOf(from);
        if (index < 0) {
            return false;
        }
        // A splitter only takes a widget that is not its child yet.
        to->setParent(nullptr);
        splitter->replaceWidget(index, to);
        return true;
    }
    to->setParent(host);
    QLayout* layout = host->layout();
    if (!layout) {
        return false;
    }
    QLayoutItem* replaced = layout->replaceWidget(from, to);
    delete replaced;
    return replaced != nullptr;
}

} // namespace

void DockSlot::vacate(QWidget* widget) {
    m_host = widget->parentWidget();
    if (!m_host) {
        return;
    }
    auto* standIn = new QWidget;
    standIn->setSizePolicy(widget->sizePolicy());
    standIn->setMinimumSize(widget->minimumSize());
    standIn->setMaximumSize(widget->maximumSize());
    m_standIn = standIn;
    const bool visible = widget->isVisibleTo(m_host);
    if (!swapInHost(m_host, widget, standIn)) {
        standIn->setGeometry(widget->geometry());
    }
    standIn->setVisible(visible);
}

void DockSlot::refill(QWidget* widget) {
    if (!m_host) {
        return;
    }
    if (!m_standIn) {
        widget->setParent(m_host);
    } else {
        if (!swapInHost(m_host, m_standIn, widget)) {
            widget->setGeometry(m_standIn->geometry());
        }
        delete m_standIn.data();
    }
    widget->show();
}

} // namespace stepatt
