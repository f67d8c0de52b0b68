// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spin_edit.h"

#include "calc/text/decimal_mark.h"
#include "calc/text/integer_text.h"
#include "ui/pasted_text.h"
#include "ui/spin_button.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <algorithm>

namespace stepatt {

namespace {

// Controls how text enters an integer box and steps its value from the arrow keys and two child
// buttons. Typed keys pass the filter in keyPressEvent, while pasted and dropped text is trimmed
// and skips that filter. Steps run through stepBy, which reads value() and writes back with
// setValue, where the clamping happens. m_focusedByPress carries the reason for the last focus
// change from focusInEvent to a button press that follows it.
constexpr int kButtonWidth = 15;

// Editing keys such as Backspace can carry a control character as their text, so the filter has to
// let these through.
bool isTypedControlCharacter(QChar c) {
    return c.category() == QChar::Other_Control;
}

// The standard context menu's paste entry, known by the text the toolkit gives it.
QAction* pasteEntry(const QMenu& menu) {
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu.actions()) {
        // The toolkit may append the shortcut after a tab, hence the second test.
        if (action->text() == paste || action->text().startsWith(paste + QLatin1Char('\t'))) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QLineEdit(parent), m_up(new SpinButton(Qt::UpArrow, this)),
      m_down(new SpinButton(Qt::DownArrow, this)) {
    // Typed text only comes through the key filter below.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    for (SpinButton* button : {m_up, m_down}) {
        button->setCursor(Qt::ArrowCursor);
        // pressed comes before the first step of that press, so the box already has the focus when
        // stepBy runs.
        connect(button, &QAbstractButton::pressed, this, &SpinEdit::enterFromButton);
    }
    connect(m_up, &SpinButton::step, this, &SpinEdit::stepUp);
    connect(m_down, &SpinButton::step, this, &SpinEdit::stepDown);
}

// Needs minValue <= maxValue, as std::clamp requires. Text already in the box is not touched, even
// if it now lies outside the range.
void SpinEdit::setRange(int minValue, int maxValue) {
    m_min = minValue;
    m_max = maxValue;
}

std::int32_t SpinEdit::value() const {
    return parseIntegerText(text().toStdString()).value_or(m_min);
}

void SpinEdit::setValue(std::int64_t value) {
    setText(QString::number(std::clamp<std::int64_t>(value, m_min, m_max)));
}

void SpinEdit::stepBy(int direction) {
    // Summed in 64 bits, so a step near the int32 limits cannot wrap before setValue clamps it.
    // With the range 0 to 100 and an increment of 10, 95 steps up to 105 and is written as 100.
    setValue(std::int64_t{value()} + std::int64_t{direction} * m_increment);
    if (hasFocus()) {
        selectAll();
    }
}

void SpinEdit::enterFromButton() {
    // The press on the button has usually given the box the focus already, just before.
    const bool entering = !hasFocus() || m_focusedByPress;
    // Cleared so that a second press, with the focus already here, does not count as entering
    // again.
    m_focusedByPress = false;
    if (!entering) {
        return;
    }
    setFocus(Qt::OtherFocusReason); // the box left behind corrects itself first
    selectAll();
}

void SpinEdit::bringIntoRange() {
    const std::int32_t current = value();
    // Text whose value is in range keeps its spelling. Text that does not convert reads as the
    // minimum, so it stays as it is too.
    if (current < m_min || current > m_max) {
        setValue(current);
    }
}

bool SpinEdit::acceptsTypedText(const QString& text) const {
    if (text == QString::fromStdString(DecimalMark())) {
        return true;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        // Line breaks are control characters as well, so they must be refused before the test
        // below accepts them.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            return false;
        }
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
               c == QLatin1Char('-') || isTypedControlCharacter(c);
    });
}

void SpinEdit::rejectKey() {
    QApplication::beep();
    emit inputRejected();
}

void SpinEdit::pasteFrom(QClipboard::Mode mode) {
    // insert() also changes a read-only box, so the check has to be made here.
    if (isReadOnly()) {
        return;
    }
    const QString text = withoutTrailingLineBreaks(QGuiApplication::clipboard()->text(mode));
    // An empty paste still goes through when there is a selection, because insert() then deletes
    // it.
    if (!text.isEmpty() || hasSelectedText()) {
        insert(text);
    }
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    // Comes before the filter and the base class, which would otherwise paste the text untrimmed.
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        return;
    case Qt::Key_Down:
        stepDown();
        return;
    // Stopped here, so the base class does not emit returnPressed or editingFinished for these
    // keys.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        rejectKey();
        return;
    default:
        break;
    }
    if (!event->text().isEmpty() && !acceptsTypedText(event->text())) {
        rejectKey();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    m_focusedByPress = event->reason() == Qt::MouseFocusReason;
}

void SpinEdit::mousePressEvent(QMouseEvent* event) {
    m_focusedByPress = false; // a click into the text enters without selecting
    QLineEdit::mousePressEvent(event);
}

void SpinEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection where the system has one.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        // insert() would replace a selection, so it is dropped first and the text goes in at the
        // cursor.
        deselect();
        pasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void SpinEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = pasteEntry(*menu)) {
        // Without this the base class's own paste would run as well and insert the text twice.
        disconnect(paste, &QAction::triggered, this, nullptr);
        connect(paste, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    }
    // popup() returns at once, so the menu has to outlive this call and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void SpinEdit::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    if (!dropped || !dropped->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData trimmed;
    trimmed.setText(withoutTrailingLineBreaks(dropped->text()));
    QDropEvent forwarded(event->position(), event->possibleActions(), &trimmed, event->buttons(),
                         event->modifiers());
    forwarded.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&forwarded);
    // The base class answers on the forwarded copy. The answer is copied back because the drag
    // source acts on the original event.
    event->setDropAction(forwarded.dropAction());
    event->setAccepted(forwarded.isAccepted());
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only a move of the focus to another control counts as leaving the box; the window
    // losing the focus, or a context menu opening, does not.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        bringIntoRange();
    }
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButtons();
}

void SpinEdit::placeButtons() {
    // The pair sits inside the frame at the right, the text stops short of it.
    const int frame = 1;
    // The width scales with the height: 15 at a height of 22, 30 at 44.
    const int width = qRound(kButtonWidth * height() / 22.0);
    const QRect inner = rect().adjusted(frame, frame, -frame, -frame);
    const int upHeight = inner.height() / 2;
    // QRect::right() is the last column inside, hence the + 1. In a 100 by 22 box, right() is 98
    // and the buttons cover columns 84 to 98.
    m_up->setGeometry(inner.right() + 1 - width, inner.top(), width, upHeight);
    // Takes the remainder, so an odd inner height of 21 splits into 10 and 11 without a gap.
    m_down->setGeometry(inner.right() + 1 - width, inner.top() + upHeight, width,
                        inner.height() - upHeight);
    setTextMargins(0, 0, width, 0);
}

} // namespace stepatt
