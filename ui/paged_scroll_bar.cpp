// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/paged_scroll_bar.h"

#include "ui/paged_scroll_bar_accessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QWheelEvent>

namespace stepatt {

namespace {

// For QAccessible::installFactory.
QAccessibleInterface* accessibleOf(const QString&, QObject* object) {
    // The factory goes by the object's type rather than the class name Qt passes.
    if (auto* bar = qobject_cast<PagedScrollBar*>(object)) {
        return new PagedScrollBarAccessible(bar, *bar);
    }
    // Null lets Qt go on to its other factories.
    return nullptr;
}

} // namespace

PagedScrollBar::PagedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    // A function-local static runs its initializer once, so the factory is installed with the
    // first bar and not again for later ones.
    static const bool kAccessibleInstalled = (QAccessible::installFactory(&accessibleOf), true);
    Q_UNUSED(kAccessibleInstalled)
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, &PagedScrollBar::applyAction);
    setLimits(m_min, m_max, 5);
}

// With limits 0 to 100 and a page of 5 the base range is 0 to 96, while `m_position` may still go
// up to 100. `min` must not exceed `max`, as `qBound` requires.
void PagedScrollBar::setLimits(int min, int max, int page) {
    m_min = min;
    m_max = max;
    // The thumb geometry is the base class's: a page of `page` over min..max - page + 1.
    setRange(min, max - page + 1);
    setPageStep(page);
    m_position = qBound(m_min, m_position, m_max);
    setValue(thumbPosition(m_position));
}

void PagedScrollBar::setChanges(int smallChange, int largeChange) {
    m_smallChange = smallChange;
    // The base class is not told of these steps; applyAction() adds them itself.
    m_largeChange = largeChange;
}

void PagedScrollBar::setPosition(int position) {
    position = qBound(m_min, position, m_max);
    if (position == m_position) {
        return;
    }
    m_position = position; // first: the thumb's move below is not one from outside
    setValue(thumbPosition(position));
    changePosition(position);
}

// Leaves the thumb alone. The position is stored before anyone is notified, so a listener that
// reads it back gets the new one.
void PagedScrollBar::changePosition(int position) {
    m_position = position;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, position);
        QAccessible::updateAccessibility(&event);
    }
    emit positionChanged(position);
}

// Runs inside the base class's action, after it has moved its own slider position and before
// that becomes the value: the new position is worked out here over the whole range instead.
void PagedScrollBar::applyAction(int action) {
    int target = m_position;
    switch (action) {
    case SliderSingleStepAdd:
        target += m_smallChange;
        break;
    case SliderSingleStepSub:
        target -= m_smallChange;
        break;
    case SliderPageStepAdd:
        target += m_largeChange;
        break;
    case SliderPageStepSub:
        target -= m_largeChange;
        break;
    case SliderToMinimum:
        target = m_min;
        break;
    case SliderToMaximum:
        target = m_max;
        break;
    case SliderMove:
        // The thumb stops at the base maximum, so a drag cannot reach the last page - 1 positions.
        target = sliderPosition();
        break;
    default:
        return;
    }
    target = qBound(m_min, target, m_max);
    // Needed even when the position stays the same, because the base class has already moved its
    // slider by its own step.
    setSliderPosition(thumbPosition(target));
    if (target == m_position) {
        return;
    }
    changePosition(target);
}

// Compares with the thumb's place for `m_position`, not with `m_position` itself, which may lie
// beyond any value the thumb can have.
void PagedScrollBar::sliderChange(SliderChange change) {
    QScrollBar::sliderChange(change);
    // A value set from outside an action (a context menu's "Scroll here") moves the position.
    if (change == SliderValueChange && value() != thumbPosition(m_position)) {
        changePosition(value());
    }
}

// Both arrow pairs work whatever the bar's orientation.
void PagedScrollBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        triggerAction(SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        triggerAction(SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        triggerAction(SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        triggerAction(SliderToMinimum);
        break;
    case Qt::Key_End:
        triggerAction(SliderToMaximum);
        break;
    default:
        QScrollBar::keyPressEvent(event);
    }
}

void PagedScrollBar::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Partial turns add up across events: three deltas of 50 make 150, which gives one step at 120
    // and keeps 30.
    m_wheelDelta += delta.y() != 0 ? delta.y() : delta.x();
    for (; m_wheelDelta >= QWheelEvent::DefaultDeltasPerStep;
         m_wheelDelta -= QWheelEvent::DefaultDeltasPerStep) {
        triggerAction(SliderSingleStepSub);
    }
    for (; m_wheelDelta <= -QWheelEvent::DefaultDeltasPerStep;
         m_wheelDelta += QWheelEvent::DefaultDeltasPerStep) {
        triggerAction(SliderSingleStepAdd);
    }
    // Accepted even when no full step came of it, so the parent does not scroll instead.
    event->accept();
}

} // namespace stepatt
