// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds in the window: each input named as its label reads, the labels as
// the inputs' buddies, and the scroll bar's value as the position the dB box shows.
#include "tests/support/offscreen_main.h"
#include "tests/ui/window_test_support.h"
#include "ui/paged_scroll_bar.h"
#include "ui/series_radio_button.h"
#include "ui/spin_edit.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <optional>

using namespace stepatt;

namespace {

// Every interface below `root` in the accessibility tree.
QList<QAccessibleInterface*> descendants(QAccessibleInterface* root) {
    // Depth first, each child ahead of its own descendants; the root itself is not in the list.
    QList<QAccessibleInterface*> found;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        // An interface may return null for a child it cannot provide. Skipping it keeps the
        // recursion from reading through a null pointer.
        if (!child) {
            continue;
        }
        found << child << descendants(child);
    }
    return found;
}

} // namespace

// Builds the whole form anew for each data row and reads it through QAccessible, as assistive
// software would. Names and roles are looked up by walking down from the window, the label
// relations and the scroll bar's value by asking the control directly. The scroll bar tests then
// compare the reported value with position(), the dB text and the number of recalculations.
class WindowAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // emplace() constructs the window in place; the optional lets cleanup() destroy it before
        // the application object goes.
        m_window.emplace();
        QVERIFY(m_window->isActive());
    }
    void cleanup() { m_window.reset(); }

    void inputsAreNamedInTheTree_data();
    void inputsAreNamedInTheTree();
    void labelsAreBuddies_data();
    void labelsAreBuddies();
    void scrollBarReportsThePosition_data();
    void scrollBarReportsThePosition();
    void scrollBarValueCanBeSet();

private:
    // Valid only between init() and cleanup(), while the optional holds a window.
    TForm1& form() { return *m_window->form; }
    std::optional<test::ShownWindow> m_window;
};

void WindowAccessibilityTest::inputsAreNamedInTheTree_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    // SpinEdit1 has two labels, "Total" and "K Ohm", and its name covers both.
    QTest::newRow("total") << "SpinEdit1"
                           << "Total, kilo-ohms" << int(QAccessible::EditableText);
    QTest::newRow("steps") << "SpinEdit2"
                           << "Steps" << int(QAccessible::EditableText);
    QTest::newRow("dB box") << "Edit1"
                            << "dB per step" << int(QAccessible::EditableText);
    // Shares its name with Edit1, because both present the same quantity; the role tells them
    // apart.
    QTest::newRow("scroll bar") << "ScrollBar1"
                                << "dB per step" << int(QAccessible::ScrollBar);
    QTest::newRow("E24") << "RadioButtonE24"
                         << "E24" << int(QAccessible::RadioButton);
    QTest::newRow("E96") << "RadioButtonE96"
                         << "E96" << int(QAccessible::RadioButton);
}

void WindowAccessibilityTest::inputsAreNamedInTheTree() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QWidget* widget = form().findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form());
    QVERIFY(window);
    QAccessibleInterface* found = nullptr;
    for (QAccessibleInterface* node : descendants(window)) {
        // Matching nodes reached from the window, instead of querying the widget directly, also
        // proves that a reader can get to the control from the top.
        if (node->object() == widget) {
            found = node;
        }
    }
    QVERIFY2(found, "not in the window's accessibility tree");
    QCOMPARE(found->text(QAccessible::Name), name);
    QCOMPARE(int(found->role()), role);
}

void WindowAccessibilityTest::labelsAreBuddies_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control");
    QTest::newRow("Total") << "Label1"
                           << "Total"
                           << "SpinEdit1";
    // The second label of SpinEdit1. A label has one buddy, but several labels may share the same
    // one.
    QTest::newRow("K Ohm") << "Label2"
                           << "K Ohm"
                           << "SpinEdit1";
    QTest::newRow("Steps") << "Label3"
                           << "Steps"
                           << "SpinEdit2";
    QTest::newRow("dB / step") << "Label4"
                               << "dB / step"
                               << "Edit1";
}

void WindowAccessibilityTest::labelsAreBuddies() {
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, control);
    auto* labelWidget = form().findChild<QLabel*>(label);
    QWidget* controlWidget = form().findChild<QWidget*>(control);
    // Stops here if an object name no longer matches, before either pointer is used.
    QVERIFY(labelWidget && controlWidget);
    QCOMPARE(labelWidget->text(), caption); // no mnemonic: nothing visible changes
    QCOMPARE(labelWidget->buddy(), controlWidget);
    QAccessibleInterface* controlNode = QAccessible::queryAccessibleInterface(controlWidget);
    // A control can have several labels, so it is enough that one of the relations leads to this
    // one.
    bool labelled = false;
    for (const auto& [node, relation] : controlNode->relations(QAccessible::Label)) {
        labelled = labelled || node->object() == labelWidget;
    }
    QVERIFY(labelled);
}

void WindowAccessibilityTest::scrollBarReportsThePosition_data() {
    QTest::addColumn<int>("position");
    // The box shows a tenth of the position without a trailing zero: 97 gives "9.7", 20 gives "2".
    QTest::addColumn<QString>("dbText");
    QTest::newRow("start") << 1 << "0.1";
    QTest::newRow("default") << 20 << "2";
    QTest::newRow("thumb at its end") << 96 << "9.6";
    QTest::newRow("past the thumb's end") << 97 << "9.7";
    QTest::newRow("end") << 100 << "10";
}

void WindowAccessibilityTest::scrollBarReportsThePosition() {
    QFETCH(int, position);
    QFETCH(QString, dbText);
    PagedScrollBar* bar = form().ScrollBar1;
    bar->setFocus();
    // Goes to 100 first and then comes down one position at a key, since the arrows reach 97 to
    // 99, where the thumb cannot be dragged. Position 96 takes 4 keys, position 1 takes 99.
    QTest::keyClick(bar, Qt::Key_End);
    while (bar->position() > position) {
        QTest::keyClick(bar, Qt::Key_Left);
    }
    QCOMPARE(form().Edit1->text(), dbText);
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(bar)->valueInterface();
    QVERIFY(value);
    // The position has to be reported, not the scroll bar's own value(), which stays at 96 while
    // the position goes on to 100.
    QCOMPARE(value->currentValue().toInt(), position);
    QCOMPARE(value->minimumValue().toInt(), 1);
    QCOMPARE(value->maximumValue().toInt(), 100);
    QCOMPARE(value->minimumStepSize().toInt(), 1);
    QCOMPARE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Value),
             QString::number(position));
}

void WindowAccessibilityTest::scrollBarValueCanBeSet() {
    QAccessibleValueInterface* value =
        QAccessible::queryAccessibleInterface(form().ScrollBar1)->valueInterface();
    const int before = form().recalculationCount();
    // 98 lies past the thumb's end, so this shows that a value set from outside is not cut to 96.
    value->setCurrentValue(98);
    QCOMPARE(form().ScrollBar1->position(), 98);
    QCOMPARE(form().Edit1->text(), QStringLiteral("9.8"));
    // One request gives one recalculation, although position, thumb and dB text are all brought up
    // to date.
    QCOMPARE(form().recalculationCount(), before + 1);
}

STEPATT_QTEST_MAIN(WindowAccessibilityTest)
#include "window_accessibility_test.moc"
