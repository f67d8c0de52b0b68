// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/paged_positions.h"

#include <QScrollBar>

namespace stepatt {

// A scroll bar whose position runs over the whole range min..max while its thumb, one page
// long, can be dragged only over min..(max - page + 1): the last positions are reached with
// the arrows, the track or the keys, and the thumb then stays at its right end. Screen readers
// are told the position (PagedScrollBarAccessible), not the thumb's value.
class PagedScrollBar : public QScrollBar, public PagedPositions {
    Q_OBJECT
public:
    explicit PagedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Positions min..max, a thumb of `page` positions; small and large steps per action.
    void setLimits(int min, int max, int page);
    void setChanges(int smallChange, int largeChange);
    int smallChange() const override { return m_smallChange; }

    int position() const override { return m_position; }
    // Brought into range; positionChanged when it differs from the current position.
    void setPosition(int position) override;

    int minimumPosition() const override { return m_min; }
    int maximumPosition() const override { return m_max; }
    // The last position the thumb can be dragged to.
    int dragLimit() const { return maximum(); }

signals:
    void positionChanged(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    void applyAction(int action);
    void changePosition(int position);
    int thumbPosition(int position) const { return qMin(position, dragLimit()); }

    int m_min = 1;
    int m_max = 100;
    int m_position = 1;
    int m_smallChange = 1;
    int m_largeChange = 5;
    int m_wheelDelta = 0;
};

} // namespace stepatt
