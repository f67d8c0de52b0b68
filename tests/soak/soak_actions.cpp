// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/soak/soak_actions.h"

#include "tests/docking/docking_gestures.h"
#include "tests/ui/window_test_support.h"
#include "ui/Unit1.h"
#include "ui/chart/result_chart.h"
#include "ui/docking/dock_caption_bar.h"
#include "ui/docking/dockable_panel.h"
#include "ui/docking/floating_dock_window.h"
#include "ui/paged_scroll_bar.h"
#include "ui/series_radio_button.h"
#include "ui/spin_button.h"
#include "ui/spin_edit.h"
#include "ui/splitter_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace stepatt::test {
namespace {

// What a user types: mostly what the boxes accept, and some of what they refuse.
const QString kTypedCharacters =
    QStringLiteral("0123456789012345678901234567890123456789+-+-.,$xXaF e");
// What a paste may bring: anything, hexadecimal prefixes and non-ASCII text included.
const QString kPastedCharacters =
    QStringLiteral("0123456789+-$xXabcdefABCDEF .,\t\u00e9\u066b\u20ac");

const Qt::Key kEditingKeys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,  Qt::Key_Right,
                                Qt::Key_Home,      Qt::Key_End,    Qt::Key_Return};

const Qt::Key kScrollKeys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                               Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};

QPoint centreOf(const QRect& rect) {
    return rect.center();
}

// The event is built by hand and sent at once, so it reaches `target` whatever lies under the real
// mouse pointer. `delta` goes in as the vertical angle, where 120 is one notch of an ordinary
// wheel.
void wheel(QWidget* target, QPoint at, int delta) {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

// The weights add up to 397, so typing comes up in 88 of 397 draws and a held button in one. The
// lambdas keep `this`, which ties the table to this object: a copy of it would still act on the
// old one.
SoakActions::SoakActions(TForm1& form, unsigned seed) : m_form(form), m_random(seed) {
    // Weights per draw; holding a button waits for its auto-repeat, so it is drawn rarely.
    m_actions = {
        {88, [this] { return typeIntoSpinEdit(); }},   {24, [this] { return pasteIntoSpinEdit(); }},
        {56, [this] { return stepSpinEdit(); }},       {1, [this] { return holdSpinButton(); }},
        {36, [this] { return scrollBarKey(); }},       {28, [this] { return scrollBarClick(); }},
        {20, [this] { return dragScrollBarThumb(); }}, {8, [this] { return scrollBarWheel(); }},
        {28, [this] { return chooseSeries(); }},       {20, [this] { return dragSplitter(); }},
        {16, [this] { return dockOrUndock(); }},       {28, [this] { return dragChart(); }},
        {12, [this] { return wheelChart(); }},         {12, [this] { return resizeWindow(); }},
        {20, [this] { return moveFocus(); }},
    };
    for (const Action& action : m_actions) {
        m_totalWeight += action.weight;
    }
}

// Subtracts the weights from a draw until it reaches zero or less, then performs that action and
// returns its description. A draw of 88 still types, since 88 - 88 is 0, while 100 leaves 12 and
// then -12 and so pastes. The draw cannot exceed the sum of the weights, so the empty text at the
// end is not reached.
QString SoakActions::performOne() {
    int pick = uniform(1, m_totalWeight);
    for (const Action& action : m_actions) {
        pick -= action.weight;
        if (pick <= 0) {
            return action.perform();
        }
    }
    return {};
}

// Both ends are included. std::uniform_int_distribution has undefined behaviour when low is above
// high, so such a range, for example one made from a widget of width 0, ends the program and names
// its bounds.
int SoakActions::uniform(int low, int high) {
    if (high < low) {
        qFatal("empty random range %d..%d", low, high);
    }
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

// The length is drawn first and may be 0, so the text can be empty. The alphabet must not be: it
// would give the range 0..-1, which uniform refuses.
QString SoakActions::randomText(const QString& alphabet, int maxLength) {
    QString text;
    for (int n = uniform(0, maxLength); n > 0; --n) {
        text += alphabet[uniform(0, int(alphabet.size()) - 1)];
    }
    return text;
}

QString SoakActions::typeIntoSpinEdit() {
    SpinEdit* box = chance(50) ? m_form.SpinEdit1 : m_form.SpinEdit2;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(uniform(2, 20), box->height() / 2));
    if (chance(40)) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    }
    QString typed;
    for (int n = uniform(1, 4); n > 0; --n) {
        if (chance(20)) {
            Qt::Key key = kEditingKeys[uniform(0, std::size(kEditingKeys) - 1)];
            QTest::keyClick(box, key);
            typed += QStringLiteral("<%1>").arg(int(key), 0, 16);
        } else {
            // A length of 0 or 1 means that about half of these turns type nothing. Of the
            // alphabet's 53 characters 40 are digits, as repeats raise a character's share.
            QString c = randomText(kTypedCharacters, 1);
            QTest::keyClicks(box, c);
            typed += c;
        }
    }
    return QStringLiteral("type \"%1\" into %2").arg(typed, box->objectName());
}

QString SoakActions::pasteIntoSpinEdit() {
    SpinEdit* box = chance(50) ? m_form.SpinEdit1 : m_form.SpinEdit2;
    QString text = randomText(kPastedCharacters, 8);
    // The clipboard is filled before the shortcut that reads it. The text may be empty, so pasting
    // nothing is tried too.
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(uniform(2, 20), box->height() / 2));
    if (chance(60)) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    }
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    return QStringLiteral("paste \"%1\" into %2").arg(text, box->objectName());
}

QString SoakActions::stepSpinEdit() {
    SpinEdit* box = chance(50) ? m_form.SpinEdit1 : m_form.SpinEdit2;
    bool up = chance(50);
    if (chance(60)) {
        QWidget* button = up ? static_cast<QWidget*>(box->upButton()) : box->downButton();
        QTest::mouseClick(button, Qt::LeftButton);
        return QStringLiteral("click %1 of %2").arg(up ? "up" : "down", box->objectName());
    }
    QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
    return QStringLiteral("key %1 in %2").arg(up ? "Up" : "Down", box->objectName());
}

QString SoakActions::holdSpinButton() {
    SpinEdit* box = chance(50) ? m_form.SpinEdit1 : m_form.SpinEdit2;
    bool up = chance(50);
    QWidget* button = up ? static_cast<QWidget*>(box->upButton()) : box->downButton();
    // Drawing 2 holds the button for the first delay plus two repeat intervals; the 30 ms on top
    // let a repeat that is due at that moment still happen.
    int held = SpinButton::kRepeatDelayMs + uniform(0, 3) * SpinButton::kRepeatIntervalMs + 30;
    QTest::mousePress(button, Qt::LeftButton);
    // qWait runs the event loop while it waits, which a repeat timer needs in order to fire; a
    // plain sleep would hold it back.
    QTest::qWait(held);
    QTest::mouseRelease(button, Qt::LeftButton);
    return QStringLiteral("hold %1 of %2 for %3 ms")
        .arg(up ? "up" : "down", box->objectName())
        .arg(held);
}

QString SoakActions::scrollBarKey() {
    Qt::Key key = kScrollKeys[uniform(0, std::size(kScrollKeys) - 1)];
    QTest::keyClick(m_form.ScrollBar1, key);
    return QStringLiteral("scroll-bar key %1").arg(int(key), 0, 16);
}

QString SoakActions::scrollBarClick() {
    static const QStyle::SubControl parts[] = {
        QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddPage,
        QStyle::SC_ScrollBarSubPage};
    QStyle::SubControl part = parts[uniform(0, 3)];
    QRect rect = scrollBarPart(m_form.ScrollBar1, part);
    // A part can be without area, such as the page part on the side where the thumb touches the
    // end, and an empty rectangle has no centre to click.
    if (rect.isEmpty()) {
        return QStringLiteral("scroll-bar click on a part not shown");
    }
    QTest::mouseClick(m_form.ScrollBar1, Qt::LeftButton, {}, centreOf(rect));
    return QStringLiteral("scroll-bar click on part %1").arg(int(part));
}

QString SoakActions::dragScrollBarThumb() {
    PagedScrollBar* bar = m_form.ScrollBar1;
    QPoint from = centreOf(scrollBarPart(bar, QStyle::SC_ScrollBarSlider));
    QPoint to(uniform(-20, bar->width() + 20), from.y() + uniform(-10, 10));
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    const int moves = uniform(1, 8);
    for (int i = 1; i <= moves; ++i) {
        // Multiplying before dividing puts the last move exactly on `to`. From x 50 to 110 in 3
        // moves the pointer passes 70, 90 and 110.
        QTest::mouseMove(bar, from + (to - from) * i / moves);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    return QStringLiteral("drag the thumb to x %1 in %2 moves").arg(to.x()).arg(moves);
}

QString SoakActions::scrollBarWheel() {
    int delta = (chance(50) ? 1 : -1) * 120 * uniform(1, 3);
    wheel(m_form.ScrollBar1, m_form.ScrollBar1->rect().center(), delta);
    return QStringLiteral("wheel %1 on the scroll bar").arg(delta);
}

QString SoakActions::chooseSeries() {
    SeriesRadioButton* button = chance(50) ? m_form.RadioButtonE24 : m_form.RadioButtonE96;
    if (chance(70)) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        return QStringLiteral("click %1").arg(button->objectName());
    }
    Qt::Key key = chance(50) ? Qt::Key_Down : Qt::Key_Up;
    QTest::keyClick(button, key);
    return QStringLiteral("arrow key on %1").arg(button->objectName());
}

QString SoakActions::dragSplitter() {
    SplitterBar* bar = m_form.Splitter1;
    QPoint from(uniform(0, bar->width() - 1), bar->height() / 2);
    int dy = uniform(-300, 300);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    moveHeld(bar, bar->mapToGlobal(from + QPoint(0, dy / 2)));
    // The target is mapped afresh here. If the first move has already shifted the bar, it counts
    // from the bar's new place, so the reported `dy` is an offset in the bar's coordinates, not
    // the distance travelled.
    moveHeld(bar, bar->mapToGlobal(from + QPoint(0, dy)));
    bool escape = chance(20);
    // Escape arrives while the button is still down. The release follows in either case, so that
    // the next action does not begin with a button held.
    if (escape) {
        QTest::keyClick(bar, Qt::Key_Escape);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(0, dy));
    return QStringLiteral("drag the splitter by %1%2").arg(dy).arg(escape ? ", escape" : "");
}

// The panel's state decides the gesture: a floating panel is dragged by its caption bar, a placed
// or docked one by its own frame. `outside` starts from the window's top right corner and goes 20
// to 300 pixels further right, so a drop there is off the window.
QString SoakActions::dockOrUndock() {
    DockablePanel* panel = m_form.Panel2;
    QPoint outside = m_form.frameGeometry().topRight() + QPoint(uniform(20, 300), uniform(0, 300));
    switch (panel->state()) {
    case DockablePanel::State::Floating:
        if (chance(60)) {
            dragTo(panel->floatingWindow()->captionBar(), kCaptionGrab,
                   m_form.frameGeometry().center());
            return QStringLiteral("dock the chart panel by its caption");
        }
        dragTo(panel->floatingWindow()->captionBar(), kCaptionGrab, outside);
        return QStringLiteral("move the floating chart panel");
    case DockablePanel::State::Placed:
    case DockablePanel::State::Docked:
        if (chance(30)) {
            QTest::mouseClick(panel, Qt::LeftButton, {}, kFrameGrab);
            return QStringLiteral("click the chart panel's frame");
        }
        dragTo(panel, kFrameGrab, outside);
        return QStringLiteral("undock the chart panel");
    case DockablePanel::State::Hidden:
        break;
    }
    return QStringLiteral("chart panel hidden: nothing to dock");
}

QString SoakActions::dragChart() {
    ResultChart* chart = m_form.Chart1;
    // The size check also keeps the ranges below valid: a chart of width 0 would ask uniform for
    // 0..-1.
    if (!chart->isVisible() || chart->width() < 10 || chart->height() < 10) {
        return QStringLiteral("chart not shown: no drag");
    }
    QPoint from(uniform(0, chart->width() - 1), uniform(0, chart->height() - 1));
    QPoint to(uniform(0, chart->width() - 1), uniform(0, chart->height() - 1));
    Qt::MouseButton button = chance(60) ? Qt::LeftButton : Qt::RightButton;
    QTest::mousePress(chart, button, {}, from);
    // In a Qt move event the causing button is NoButton, and the held one stands in the set of
    // pressed buttons, which lets a receiver tell a left drag from a right one.
    QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, button,
                     Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QTest::mouseRelease(chart, button, {}, to);
    return QStringLiteral("%1 drag on the chart from (%2,%3) to (%4,%5)")
        .arg(button == Qt::LeftButton ? "left" : "right")
        .arg(from.x())
        .arg(from.y())
        .arg(to.x())
        .arg(to.y());
}

QString SoakActions::wheelChart() {
    ResultChart* chart = m_form.Chart1;
    if (!chart->isVisible() || chart->width() < 10 || chart->height() < 10) {
        return QStringLiteral("chart not shown: no wheel");
    }
    int delta = (chance(50) ? 1 : -1) * 120;
    // Width and height are included here, so the point may lie one pixel past the edge; sendEvent
    // delivers it to the chart regardless.
    wheel(chart, QPoint(uniform(0, chart->width()), uniform(0, chart->height())), delta);
    return QStringLiteral("wheel %1 on the chart").arg(delta);
}

QString SoakActions::resizeWindow() {
    QSize size(uniform(300, 1000), uniform(150, 1000));
    // Qt keeps a window within its minimum and maximum size, so the description gives the size
    // asked for, which may differ from the one reached.
    m_form.resize(size);
    return QStringLiteral("resize the window to %1x%2").arg(size.width()).arg(size.height());
}

QString SoakActions::moveFocus() {
    // There is no focus widget while the application has no active window; the key then goes to
    // the form.
    QWidget* focused = QApplication::focusWidget();
    bool back = chance(30);
    // QWidget takes Tab with Shift as a step back, the same as Backtab. The description names the
    // widget the focus started from.
    QTest::keyClick(focused ? focused : &m_form, Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    return QStringLiteral("%1 from %2")
        .arg(back ? "shift-tab" : "tab", focused ? focused->objectName() : QStringLiteral("none"));
}

} // namespace stepatt::test
