// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QToolButton;

namespace stepatt {

// The small caption bar of a floating dock window: no title, a close box at the right, and a
// surface that starts a docking drag when the left button goes down on it.
class DockCaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit DockCaptionBar(QWidget* parent = nullptr);

    QToolButton* closeBox() const { return m_closeBox; }

signals:
    void dragPressed(QPoint globalPos);
    void dragMoved(QPoint globalPos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void dragReleased(QPoint globalPos, Qt::KeyboardModifiers modifiers);
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_closeBox;
    bool m_pressed = false;
};

} // namespace stepatt
