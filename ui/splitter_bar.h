// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace stepatt {

// A horizontal bar that resizes the control above it by dragging, live and without snapping.
// The control keeps at least the minimum size, and the space left below for the rest of the
// window's client area never drops under that minimum either.
class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);

    void setSizedControl(QWidget* control) { m_sized = control; }
    // Every control stacked at the top or bottom of the window, the sized one and this bar
    // included, whether shown or not.
    void setStackedControls(const QList<QWidget*>& controls);
    void setMinimumSize(int minimum) { m_minimum = minimum; }
    int minimumSize() const { return m_minimum; }

    // The largest height for the sized control as it stands now.
    int maximumControlHeight() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void resizeControl(int height);
    void endSizing();

    QPointer<QWidget> m_sized;
    QList<QPointer<QWidget>> m_stacked;
    int m_minimum = 30;
    bool m_sizing = false;
    int m_pressY = 0;
    int m_heightAtPress = 0;
    int m_largest = 0;
};

} // namespace stepatt
