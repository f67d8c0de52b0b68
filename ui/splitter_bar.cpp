// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splitter_bar.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>

namespace stepatt {

// Turns a vertical drag on the bar into a new fixed height for one control. A press records the
// pointer position, the starting height and the upper limit, and each move works out the height
// afresh from these. A release or Escape ends the drag through endSizing, and m_sizing marks a
// drag in progress.
SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SizeVerCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SplitterBar::setStackedControls(const QList<QWidget*>& controls) {
    m_stacked.clear();
    for (QWidget* control : controls) {
        m_stacked.append(control);
    }
}

int SplitterBar::maximumControlHeight() const {
    const QWidget* window = parentWidget();
    if (!window || !m_sized) {
        return 0;
    }
    int stackedHeights = 0;
    for (const QPointer<QWidget>& control : m_stacked) {
        if (control) {
            stackedHeights += control->height();
        }
    }
    // The stacked sum includes the sized control, so its height is added back. With a window of
    // 600, a minimum of 30 and stacked heights of 200 (sized), 5 and 40, this gives 600 - 30 - 245
    // + 200 = 525.
    return window->height() - m_minimum - stackedHeights + m_sized->height();
}

void SplitterBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_sized) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_sizing = true;
    // Global coordinates, because the bar itself moves while the control is resized.
    m_pressY = qRound(event->globalPosition().y());
    m_heightAtPress = m_sized->height();
    m_largest = maximumControlHeight();
    grabKeyboard(); // for Escape
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_sizing) {
        return;
    }
    int height = m_heightAtPress + qRound(event->globalPosition().y()) - m_pressY;
    // Tested first, so the minimum wins when a small window pushes m_largest below it.
    if (height < m_minimum) {
        height = m_minimum;
    } else if (height > m_largest) {
        height = m_largest;
    }
    resizeControl(height);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        endSizing();
    }
}

void SplitterBar::keyPressEvent(QKeyEvent* event) {
    if (m_sizing && event->key() == Qt::Key_Escape) {
        endSizing(); // keeps the height reached
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SplitterBar::resizeControl(int height) {
    if (m_sized->height() == height) {
        return;
    }
    m_sized->setFixedHeight(height);
    if (QWidget* window = parentWidget(); window && window->layout()) {
        window->layout()->activate(); // live, not at the next pass of the event loop
    }
}

void SplitterBar::endSizing() {
    // The button release that follows Escape gets here with the drag already over.
    if (!m_sizing) {
        return;
    }
    m_sizing = false;
    releaseKeyboard();
}

} // namespace stepatt
