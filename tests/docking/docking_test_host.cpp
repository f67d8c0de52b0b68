// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/docking/docking_test_host.h"

#include "ui/docking/dockable_panel.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace stepatt::test {

// Builds a small window whose thin strip resizes the text box above it, with the dockable panel
// filling the rest. The constructor stacks the children in one layout without margins or gaps,
// which areaBelowSplitter() relies on for its rectangle. The splitter has no drag logic of its
// own: the host filters its events, and a press stores the start values that the following moves
// are measured from.
DockingTestHost::DockingTestHost()
    : m_memo(new QPlainTextEdit), m_splitter(new QFrame), m_panel(new DockablePanel),
      m_chart(new QCustomPlot), m_statusBar(new QStatusBar) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QFrame;
    top->setFixedHeight(73);
    layout->addWidget(top);
    m_memo->setFixedHeight(223);
    layout->addWidget(m_memo);
    m_splitter->setFixedHeight(kSplitterHeight);
    m_splitter->setCursor(Qt::SplitVCursor);
    m_splitter->installEventFilter(this);
    layout->addWidget(m_splitter);
    m_chart->addGraph();
    m_chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    m_panel->setContent(m_chart);
    layout->addWidget(m_panel, 1);
    m_statusBar->setFixedHeight(kStatusBarHeight);
    layout->addWidget(m_statusBar);
    setGeometry(100, 40, 409, 546);
}

QRect DockingTestHost::areaBelowSplitter() const {
    // QRect::bottom() is top + height - 1, hence the + 1: below 73 + 223 + 4 pixels, top is 300.
    // The layout must have been applied first.
    const int top = m_splitter->geometry().bottom() + 1;
    return QRect(0, top, width(), m_statusBar->geometry().top() - top);
}

bool DockingTestHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_splitter) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
        m_memoHeightAtPress = m_memo->height();
        m_pressY = mouse->globalPosition().toPoint().y();
        return true;
    }
    if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
        // Global coordinates, because the strip itself moves as the memo grows. From a height of
        // 223, 30 pixels down gives 253; 200 up gives 23, raised to 50.
        const int dy = mouse->globalPosition().toPoint().y() - m_pressY;
        m_memo->setFixedHeight(std::max(50, m_memoHeightAtPress + dy));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stepatt::test
