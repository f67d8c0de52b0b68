// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/offscreen_main.h"
#include "ui/spin_button.h"
#include "ui/spin_edit.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <memory>

using stepatt::SpinEdit;

// A spin edit of SpinEdit2's settings next to a plain line edit to move the focus to.
class SpinEditTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row as well as before each plain test, and cleanup()
    // after it, so a row never sees the text, focus or selection that an earlier one left.
    void init();
    // The layout made both boxes children of the window, so they are destroyed with it. m_spin and
    // m_other dangle until the next init().
    void cleanup() { m_window.reset(); }

    void typedKeys_data();
    void typedKeys();
    void valueIsNeverClampedWhileTyping_data();
    void valueIsNeverClampedWhileTyping();
    void steps_data();
    void steps();
    void leavingBringsIntoRange_data();
    void leavingBringsIntoRange();
    void buttonStepsAtReleaseOverIt();
    void buttonEntersTheBoxWithAllSelected();
    void heldButtonRepeats();
    void pastedText_data();
    void pastedText();
    void contextMenuPasteDropsTheLineBreak();
    void droppedTextDropsTheLineBreak();

private:
    // Sets the text, puts the caret behind it with nothing selected and types, so that the keys
    // append instead of replacing.
    void typeInto(const QString& start, const QString& keys);

    // The only owning pointer here; the two below point to children of this window.
    std::unique_ptr<QWidget> m_window;
    SpinEdit* m_spin = nullptr;
    QLineEdit* m_other = nullptr;
};

void SpinEditTest::init() {
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_spin = new SpinEdit;
    // The range and the length limit go together: three characters hold "999" at the top and reach
    // down to "-99", so typing can go below the range but not above it.
    m_spin->setRange(5, 999);
    m_spin->setMaxLength(3);
    m_spin->setValue(27);
    // A fixed size keeps the point (5, 5), used by the menu and drop tests, inside the box
    // whatever the layout does.
    m_spin->setFixedSize(49, 22);
    m_other = new QLineEdit;
    layout->addWidget(m_spin);
    layout->addWidget(m_other);
    m_window->show();
    m_window->activateWindow();
    // Keyboard focus is only given in an active window, and the tests on entering and leaving the
    // box depend on focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_spin->setFocus(Qt::TabFocusReason);
}

void SpinEditTest::typeInto(const QString& start, const QString& keys) {
    m_spin->setText(start);
    m_spin->setFocus(Qt::OtherFocusReason);
    // Moves the caret without marking. If everything were selected, typing "1" into "270" would
    // replace the text instead of running into the length limit.
    m_spin->end(false);
    QTest::keyClicks(m_spin, keys);
}

void SpinEditTest::typedKeys_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    // How many times inputRejected is expected, once for each refused key.
    QTest::addColumn<int>("beeps");
    QTest::newRow("digits") << ""
                            << "12"
                            << "12" << 0;
    QTest::newRow("signs") << ""
                           << "+-"
                           << "+-" << 0;
    QTest::newRow("decimal mark") << "1"
                                  << "."
                                  << "1." << 0;
    QTest::newRow("letter") << "27"
                            << "a"
                            << "27" << 1;
    QTest::newRow("space") << "27"
                           << " "
                           << "27" << 1;
    QTest::newRow("hex prefix is pasted, not typed") << ""
                                                     << "$x"
                                                     << "" << 2;
    // The length limit refuses silently: the text is full at three characters, and no rejection is
    // signalled although the key has no effect.
    QTest::newRow("fourth character refused") << "270"
                                              << "1"
                                              << "270" << 0;
    QTest::newRow("enter") << "27"
                           << "\r"
                           << "27" << 1;
}

void SpinEditTest::typedKeys() {
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    // Set once before the spies exist, so that the same setText() in typeInto() changes nothing
    // and sends no textChanged. Otherwise the "digits" row would count the change from "27" to ""
    // on top of its two keys.
    m_spin->setText(start);
    QSignalSpy rejected(m_spin, &SpinEdit::inputRejected);
    QSignalSpy changed(m_spin, &QLineEdit::textChanged);
    typeInto(start, keys);
    QCOMPARE(m_spin->text(), text);
    QCOMPARE(rejected.size(), beeps);
    // Accepted keys append one character each and signal once each: "" to "12" gives 2 changes,
    // "1" to "1." gives 1, a refused key none.
    QCOMPARE(changed.size(), text == start ? 0 : text.size() - start.size());
}

void SpinEditTest::valueIsNeverClampedWhileTyping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("in range") << "27" << 27;
    QTest::newRow("below") << "1" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-99" << -99;
    // Text that does not convert counts as the minimum, 5, while a number outside the range is
    // reported as it stands, such as 1 or -99.
    QTest::newRow("empty is the minimum") << "" << 5;
    QTest::newRow("lone sign is the minimum") << "-" << 5;
    // The dollar sign marks hexadecimal: 1 * 16 + 15 = 31.
    QTest::newRow("hexadecimal") << "$1F" << 31;
}

void SpinEditTest::valueIsNeverClampedWhileTyping() {
    QFETCH(QString, text);
    QFETCH(int, value);
    m_spin->setText(text);
    QCOMPARE(m_spin->value(), value);
    // Reading the value must not rewrite the text, or a half-typed number would change under the
    // user's hands.
    QCOMPARE(m_spin->text(), text);
}

void SpinEditTest::steps_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("up") << "27" << int(Qt::Key_Up) << "28";
    QTest::newRow("down") << "27" << int(Qt::Key_Down) << "26";
    // 999 + 1 is brought back to 999. The text stays equal, so steps() expects no textChanged at
    // all.
    QTest::newRow("up at the maximum") << "999" << int(Qt::Key_Up) << "999";
    QTest::newRow("down at the minimum") << "5" << int(Qt::Key_Down) << "5";
    // The step is taken first and then brought into the range: -3 + 1 = -2, which becomes 5.
    QTest::newRow("up from below the range") << "-3" << int(Qt::Key_Up) << "5";
    QTest::newRow("up from zero") << "0" << int(Qt::Key_Up) << "5";
    // Text that does not convert counts as the minimum, so the step starts from 5 and gives 6.
    // From "0" it is 0 + 1 = 1, which becomes 5.
    QTest::newRow("up from text that does not convert") << "-" << int(Qt::Key_Up) << "6";
    // $10 is 16, and the result of the step is written in decimal as 17.
    QTest::newRow("hexadecimal written as decimal") << "$10" << int(Qt::Key_Up) << "17";
}

void SpinEditTest::steps() {
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, text);
    m_spin->setText(start);
    // Created after setText(), so that it counts the step alone. One step may change the text once
    // at most, with no intermediate text in between.
    QSignalSpy changed(m_spin, &QLineEdit::textChanged);
    QTest::keyClick(m_spin, Qt::Key(key));
    QCOMPARE(m_spin->text(), text);
    QCOMPARE(changed.size(), text == start ? 0 : 1);

    // The buttons step the same way.
    m_spin->setText(start);
    // Putting the start text back signals a change of its own whenever the key has moved the text,
    // so the count starts again here.
    changed.clear();
    stepatt::SpinButton* button = key == Qt::Key_Up ? m_spin->upButton() : m_spin->downButton();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_spin->text(), text);
    QCOMPARE(changed.size(), text == start ? 0 : 1);
}

// Only a number outside the range is rewritten. No row lies above it, because three characters
// cannot exceed 999, in hexadecimal even less.
void SpinEditTest::leavingBringsIntoRange_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("corrected");
    QTest::newRow("negative") << "-5"
                              << "5";
    QTest::newRow("below") << "1"
                           << "5";
    QTest::newRow("in range stays") << "12"
                                    << "12";
    QTest::newRow("empty stays") << ""
                                 << "";
    QTest::newRow("not converting stays") << "+"
                                          << "+";
    // $20 is 32 and in range, so it keeps its hexadecimal form; only a step rewrites it in
    // decimal.
    QTest::newRow("hexadecimal in range stays") << "$20"
                                                << "$20";
}

void SpinEditTest::leavingBringsIntoRange() {
    QFETCH(QString, text);
    QFETCH(QString, corrected);
    m_spin->setText(text);
    QSignalSpy changed(m_spin, &QLineEdit::textChanged);
    QTest::keyClick(m_spin, Qt::Key_Tab);
    // Also shows that Tab goes straight to the next box and does not stop at the step buttons.
    QVERIFY(m_other->hasFocus());
    QCOMPARE(m_spin->text(), corrected);
    QCOMPARE(changed.size(), text == corrected ? 0 : 1);
}

void SpinEditTest::buttonStepsAtReleaseOverIt() {
    QSignalSpy changed(m_spin, &QLineEdit::textChanged);
    stepatt::SpinButton* up = m_spin->upButton();
    // The press also starts the repeat delay, so the release has to follow at once for a single
    // step.
    QTest::mousePress(up, Qt::LeftButton);
    QCOMPARE(m_spin->text(), QStringLiteral("27")); // nothing at the press
    QTest::mouseRelease(up, Qt::LeftButton);
    QCOMPARE(m_spin->text(), QStringLiteral("28"));

    // A release away from the button does not step.
    QTest::mousePress(up, Qt::LeftButton);
    // The position is relative to the button, so (-20, -20) lies above and to the left of it.
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(m_spin->text(), QStringLiteral("28"));
    QCOMPARE(changed.size(), 1);
    // Letting go outside cancels the step but must still end the repeating, or the value would run
    // on with no button held.
    QVERIFY(!up->isRepeating());
}

void SpinEditTest::buttonEntersTheBoxWithAllSelected() {
    // The focus goes elsewhere first, so that the press is what brings it into the box.
    m_other->setFocus(Qt::OtherFocusReason);
    m_spin->setText(QStringLiteral("-5"));
    QSignalSpy changed(m_spin, &QLineEdit::textChanged);
    QTest::mousePress(m_spin->downButton(), Qt::LeftButton);
    QVERIFY(m_spin->hasFocus());
    // Checked on its own because two empty strings would pass the comparison below.
    QVERIFY(m_spin->hasSelectedText());
    QCOMPARE(m_spin->selectedText(), m_spin->text());
    QTest::mouseRelease(m_spin->downButton(), Qt::LeftButton);
    QCOMPARE(m_spin->text(), QStringLiteral("5")); // -5 steps down to the minimum
    QCOMPARE(changed.size(), 1);
}

void SpinEditTest::heldButtonRepeats() {
    stepatt::SpinButton* up = m_spin->upButton();
    QTest::mousePress(up, Qt::LeftButton);
    QVERIFY(up->isRepeating());
    // The first wait is the delay; after the first repeat the timer goes over to the repeat
    // interval, as checked below.
    QCOMPARE(up->repeatInterval(), stepatt::SpinButton::kRepeatDelayMs);
    // Repeats come from a timer, so the event loop has to run. QTRY_COMPARE runs it until the text
    // matches or its timeout ends.
    QTRY_COMPARE(m_spin->text(), QStringLiteral("28"));
    QCOMPARE(up->repeatInterval(), stepatt::SpinButton::kRepeatIntervalMs);
    QTRY_COMPARE(m_spin->text(), QStringLiteral("29"));
    QTest::mouseRelease(up, Qt::LeftButton);
    QVERIFY(!up->isRepeating());
    QCOMPARE(m_spin->text(), QStringLiteral("30")); // the release adds one more
}

// Pasted text: line breaks at its end go (a number copied from a terminal or a spreadsheet cell),
// everything else comes in as it is, as far as the length limit lets it; one change at most.
void SpinEditTest::pastedText_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("line break") << ""
                                << "12\n"
                                << "12" << 12;
    QTest::newRow("carriage return and line break") << ""
                                                    << "12\r\n"
                                                    << "12" << 12;
    QTest::newRow("carriage return") << ""
                                     << "12\r"
                                     << "12" << 12;
    QTest::newRow("several") << ""
                             << "12\r\n\n\r\n"
                             << "12" << 12;
    QTest::newRow("no line break") << ""
                                   << "12"
                                   << "12" << 12;
    // The start text stays and the pasted text goes in at the caret: "2" and "1" give "21".
    QTest::newRow("at the cursor") << "2"
                                   << "1\n"
                                   << "21" << 21;
    QTest::newRow("leading spaces stay") << ""
                                         << " 7\n"
                                         << " 7" << 7;
    // With the break inside, the text does not convert, so the value is the minimum, 5.
    QTest::newRow("a break inside stays") << ""
                                          << "1\n2"
                                          << "1\n2" << 5;
    QTest::newRow("not a number stays") << ""
                                        << "ab\n"
                                        << "ab" << 5;
    QTest::newRow("longer than the box") << ""
                                         << "1234\n"
                                         << "123" << 123;
    // Nothing is left to insert once the break is gone, so the text stays and no change is
    // signalled.
    QTest::newRow("only a line break") << "27"
                                       << "\n"
                                       << "27" << 27;
}

void SpinEditTest::pastedText() {
    QFETCH(QString, start);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, value);
    m_spin->setText(start);
    m_spin->end(false);
    QGuiApplication::clipboard()->setText(clipboard);
    QSignalSpy changed(m_spin, &QLineEdit::textChanged);
    QTest::keySequence(m_spin, QKeySequence::Paste);
    QCOMPARE(m_spin->text(), text);
    QCOMPARE(m_spin->value(), value);
    // A single change means the break is gone before the text goes in. Inserting it raw and
    // correcting it afterwards would signal twice and recalculate twice in a window that listens.
    QCOMPARE(changed.size(), text == start ? 0 : 1);
}

void SpinEditTest::contextMenuPasteDropsTheLineBreak() {
    m_spin->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("42\r\n"));
    QSignalSpy changed(m_spin, &QLineEdit::textChanged);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            m_spin->mapToGlobal(QPoint(5, 5)));
    // Sent synchronously, so the menu already exists as a child of the box when the call returns.
    QCoreApplication::sendEvent(m_spin, &event);
    QMenu* menu = m_spin->findChild<QMenu*>();
    QVERIFY(menu);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        // The entry's text can carry its shortcut after the label, so only the beginning is
        // compared, in the translation QLineEdit itself uses.
        if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
            paste = action;
        }
    }
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    QCOMPARE(m_spin->text(), QStringLiteral("42"));
    QCOMPARE(changed.size(), 1);
}

void SpinEditTest::droppedTextDropsTheLineBreak() {
    m_spin->clear();
    QMimeData data;
    data.setText(QStringLiteral("9\n"));
    QSignalSpy changed(m_spin, &QLineEdit::textChanged);
    // The event only keeps a pointer to the data, which therefore has to live until the drop is
    // handled.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the box: the application delivers a drop only during a drag of its own.
    static_cast<QObject*>(m_spin)->event(&drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(m_spin->text(), QStringLiteral("9"));
    QCOMPARE(m_spin->value(), 9);
    QCOMPARE(changed.size(), 1);
}

STEPATT_QTEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
