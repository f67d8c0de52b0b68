// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace stepatt {

class DockCaptionBar;

// The stay-on-top tool window that holds a panel while it floats: a small caption bar of its
// own with a close box, a sizeable border, and the panel filling the client area below the
// caption. It belongs to the application, not to any other window. Closing it only hides it.
class FloatingDockWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorderWidth = 4;

    FloatingDockWindow();

    // Puts `client` into the client area, filling it.
    void setClient(QWidget* client);
    QWidget* client() const { return m_client; }
    DockCaptionBar* captionBar() const { return m_captionBar; }

    // Places the window with its outer top-left corner at `outerTopLeft` and a client area of
    // `clientSize`.
    void placeAt(QPoint outerTopLeft, QSize clientSize);

    // The client area in global coordinates.
    QRect clientGeometry() const;

signals:
    // The user closed the window; it is hidden now.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Qt::Edges edgesAt(QPoint pos) const;
    void resizeFromEdges(QPoint globalPos);

    DockCaptionBar* m_captionBar;
    QPointer<QWidget> m_client;
    Qt::Edges m_resizeEdges;
    QPoint m_resizeStart;
    QRect m_geometryAtResizeStart;
};

} // namespace stepatt
