// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QToolButton>

namespace stepatt {

// One half of a spin edit's button pair. It steps once at a release over the button and,
// while it is held down under the pointer, 400 ms after the press and then every 100 ms.
class SpinButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;

    SpinButton(Qt::ArrowType direction, QWidget* parent = nullptr);

    bool isRepeating() const { return m_repeat.isActive(); }
    int repeatInterval() const { return m_repeat.interval(); }

signals:
    void step();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void repeatStep();
    void stopRepeating();

    QTimer m_repeat;
};

} // namespace stepatt
