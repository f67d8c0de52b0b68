#pragma once

#include <QFrame>

namespace stepatt {

// Panel2: a lowered one-pixel bevel and a 5-pixel border around its one child, the chart.
class DockablePanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int BorderWidth = 5;

    explicit DockablePanel(QWidget* parent = nullptr);

    // Puts `content` inside the frame, filling it.
    void setContent(QWidget* content);

signals:
    // After every docking drag, however it ended.
    void endDock();
};

} // namespace stepatt
