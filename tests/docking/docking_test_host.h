// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QCustomPlot;
class QFrame;
class QPlainTextEdit;
class QStatusBar;

namespace stepatt {
class DockablePanel;
}

namespace stepatt::test {

// A stand-in for the main window, laid out the same way: a top panel, the memo, a 4-pixel
// splitter strip that resizes the memo, the chart panel filling what is left, the status bar.
class DockingTestHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSplitterHeight = 4;
    static constexpr int kStatusBarHeight = 18;

    DockingTestHost();

    DockablePanel* panel() const { return m_panel; }
    QCustomPlot* chart() const { return m_chart; }
    QPlainTextEdit* memo() const { return m_memo; }
    QFrame* splitter() const { return m_splitter; }
    QStatusBar* statusBar() const { return m_statusBar; }

    // The area between the splitter and the status bar, in the host's coordinates.
    QRect areaBelowSplitter() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_memo;
    QFrame* m_splitter;
    DockablePanel* m_panel;
    QCustomPlot* m_chart;
    QStatusBar* m_statusBar;
    int m_memoHeightAtPress = 0;
    int m_pressY = 0;
};

} // namespace stepatt::test
