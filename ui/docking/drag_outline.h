// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace stepatt {

// The rectangle that follows the pointer during a docking drag: a thick hatched frame where the
// panel would float, a thin one where it would dock. It never takes the mouse or the focus.
class DragOutline : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFloatingLineWidth = 3;
    static constexpr int kDockingLineWidth = 1;

    DragOutline();

    // Shows the outline over `globalRect`.
    void showAt(const QRect& globalRect, bool overDropTarget);

    bool isOverDropTarget() const { return m_overDropTarget; }
    int lineWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_overDropTarget = false;
};

} // namespace stepatt
