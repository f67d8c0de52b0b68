// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/relay.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/form/stepped_field.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <functional>
#include <memory>

using namespace stepatt;
using design::Design;
namespace field = design::field;

// Lets a std::function be stored in a test data column and fetched again. The macro specializes a
// Qt template, so it stands outside any namespace and before the first use; Keys is an alias of
// the same type and needs no declaration of its own.
Q_DECLARE_METATYPE(std::function<void(stepatt::DesignerWindow&)>)

namespace {

using Keys = std::function<void(DesignerWindow&)>;

// With a tolerance set, the trials field is enabled and takes its place in the Tab order, which
// the plain Design{} does not give.
Design toleranceDesign() {
    Design design;
    design.tolerancePercent = 1;
    design.trials = 1000;
    return design;
}

// Null while no widget of the application has the focus, for instance before the window is active;
// init() waits for that.
QWidget* focused() {
    return QApplication::focusWidget();
}

// The field or table that holds the focus: the widget itself or the one it is part of.
bool holdsFocus(const QWidget* widget) {
    const QWidget* focus = focused();
    // The ancestor check covers composite fields, such as a spin box whose inner line edit is what
    // really has the focus.
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// The key goes to whatever has the focus at that moment, not to a named widget. After a Tab, the
// next press therefore lands in the newly focused field, as it would for a user.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
}

// Puts the focus in `input` and types `text` over what it holds, key by key.
void typeOver(QWidget* input, const QString& text) {
    input->setFocus(Qt::TabFocusReason);
    // Ctrl+A selects the old text, so the first character typed replaces it. The form passes
    // through each partial text on the way: "4k7" is seen as "4", "4k" and then "4k7".
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), text);
}

QWidget* inputOf(DesignerWindow& window, std::string_view key) {
    return window.form()->input(key);
}

// "Lo&ad" gives 'A'. A text without an ampersand, or with one only at its end, gives a null QChar.
// Upper case makes "&a" and "&A" count as the same letter.
QChar mnemonicOf(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
}

} // namespace

// The designer from the keyboard alone: each label's mnemonic, Tab through the fields and the
// tables, the arrow keys within a table, and undo and redo of every change.
class DesignerKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyMnemonicFocusesItsFieldEachLetterOnce_data();
    void everyMnemonicFocusesItsFieldEachLetterOnce();
    void tabVisitsTheFieldsThenTheTable_data();
    void tabVisitsTheFieldsThenTheTable();
    void theArrowKeysMoveWithinATableAndTabLeavesIt();
    void everyChangeIsUndoneAndRedone_data();
    void everyChangeIsUndoneAndRedone();

private:
    void show(const Design& design);

    std::unique_ptr<DesignerWindow> m_window;
    QTemporaryDir m_dir;
};

void DesignerKeyboardTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

void DesignerKeyboardTest::init() {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
    m_window = std::make_unique<DesignerWindow>();
    m_window->show();
    m_window->activateWindow();
    // Until the window is active, focusWidget() has nothing to return and the simulated keys would
    // have no target.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void DesignerKeyboardTest::cleanup() {
    m_window->document()->load(Design{}, Design{}, QString()); // so that closing asks nothing
    m_window.reset();
}

// The design as the file the window opened holds it: nothing to undo, nothing modified.
void DesignerKeyboardTest::show(const Design& design) {
    // The design is passed twice, as the one shown and the one to compare it with, so the window
    // starts unmodified; the undo test relies on this clean start.
    m_window->document()->load(design, design, QString());
    QVERIFY(!m_window->isModified());
}

void DesignerKeyboardTest::everyMnemonicFocusesItsFieldEachLetterOnce_data() {
    QTest::addColumn<Design>("design");
    Design taps = toleranceDesign();
    // Another law shows other fields, so a second row is needed to try the labels that are hidden
    // under equal steps.
    taps.law = design::TapList{{0, 2, 4}};
    QTest::newRow("equal steps") << toleranceDesign();
    QTest::newRow("a list of taps") << taps;
}

void DesignerKeyboardTest::everyMnemonicFocusesItsFieldEachLetterOnce() {
    QFETCH(Design, design);
    show(design);
    // Maps each letter to the text that took it first, so that a clash can name both texts in the
    // failure message.
    QMap<QChar, QString> used;
    const auto take = [&used](const QString& text) {
        const QChar letter = mnemonicOf(text);
        QVERIFY2(!letter.isNull(), qPrintable(text + " has no mnemonic"));
        QVERIFY2(!used.contains(letter), qPrintable(text + " takes the letter of " + used[letter]));
        used[letter] = text;
    };
    // The menus claim their letters first, because Alt with a letter reaches menus and labels
    // alike.
    for (QAction* menu : m_window->menuBar()->actions()) {
        take(menu->text());
    }
    const QList<QLabel*> labels = m_window->findChildren<QLabel*>();
    int tried = 0;
    for (QLabel* label : labels) {
        // A label without a buddy has no field to send the focus to and needs no letter.
        if (!label->buddy()) {
            continue;
        }
        // Claimed before the visibility check: a hidden or disabled field's label must have a
        // letter of its own as well, since it can appear when the design changes.
        take(label->text());
        if (!label->isVisible() || !label->buddy()->isEnabled()) {
            continue;
        }
        // The focus goes back to the table before each try. A mnemonic that does nothing then
        // leaves it there and is caught.
        m_window->tableView()->setFocus();
        // For Latin letters the upper-case character code equals the Qt::Key value, so the letter
        // can be passed on as a key.
        press(mnemonicOf(label->text()).unicode(), Qt::AltModifier);
        QVERIFY2(holdsFocus(label->buddy()), qPrintable(label->text()));
        ++tried;
    }
    // Guards against a loop that skips nearly all labels and so passes without having tested
    // anything.
    QVERIFY(tried >= 7);
}

void DesignerKeyboardTest::tabVisitsTheFieldsThenTheTable_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("visits"); // after the kind, until the kind again
    // The fields of the other kinds are disabled: Tab passes them by.
    // The common-mode impedance is a balanced design's only.
    const QStringList fields{"total", "lawKind", "positions",   "dbPerStep", "series",   "twoPart",
                             "load",  "source",  "capacitance", "balanced",  "tolerance"};
    // "positions" stands twice in this list, first for the form's field and, after "results", for
    // the table on the tab.
    QTest::newRow("no tolerance, no trials")
        << Design{} << 0 << fields + QStringList{"results", "positions"};
    QTest::newRow("a tolerance and its trials")
        << toleranceDesign() << 0 << fields + QStringList{"trials", "results", "positions"};
    // The order list, then whether to buy extra to match (the count only once that is chosen).
    QTest::newRow("the bill's tab")
        << Design{} << 2 << fields + QStringList{"results", "billOfMaterials", "buyToMatch"};
    // A relay has its own fields in place of the total and the law, so its list is written out in
    // full instead of built on `fields`.
    Design relay = toleranceDesign();
    relay.kind = "relay";
    relay.parameters.set(network::kImpedanceParameter, 10000);
    relay.loadOhm = 47000;
    QTest::newRow("a relay, its sections' tab")
        << relay << 1
        << QStringList{"impedance", "sections", "stepDb",  "contact", "contactSpread", "series",
                       "rounding",  "twoPart",  "load",    "source",  "capacitance",   "balanced",
                       "tolerance", "trials",   "results", "sections"};
}

void DesignerKeyboardTest::tabVisitsTheFieldsThenTheTable() {
    QFETCH(Design, design);
    QFETCH(int, tab);
    QFETCH(QStringList, visits);
    show(design);
    // The tab is chosen before the focus is placed, so that the page to be walked through is
    // already the visible one.
    m_window->resultTabs()->setCurrentIndex(tab);
    QWidget* kind = m_window->form()->input(field::kKind);
    kind->setFocus(Qt::TabFocusReason);
    // A name may stand for a field or for a table (the positions field and the positions
    // table): the one in the window's part named after it.
    const auto at = [this](const QString& name, bool table) -> QWidget* {
        // "results" means the tab bar. Other names are looked up as a table first and then as any
        // widget within the tabs, which is how "buyToMatch", a check box, is found.
        if (table) {
            if (name == "results") {
                return m_window->resultTabs()->tabBar();
            }
            QWidget* shown = m_window->findChild<QTableView*>(name);
            return shown ? shown : m_window->resultTabs()->findChild<QWidget*>(name);
        }
        return m_window->form()->findChild<QWidget*>(name);
    };
    bool inTables = false;
    for (const QString& name : visits) {
        press(Qt::Key_Tab);
        // Stays true once "results" has been reached, so names after it are looked up among the
        // tabs and no longer in the form.
        inTables = inTables || name == "results";
        QVERIFY2(holdsFocus(at(name, inTables)), qPrintable(name));
    }
    // One more Tab must wrap round to the kind. This proves that nothing beyond the listed widgets
    // takes the focus.
    press(Qt::Key_Tab);
    QVERIFY(holdsFocus(kind));
    // Backwards, the table is reached from the first field.
    press(Qt::Key_Backtab);
    // Each list of visits ends after "results", so its last name is looked up among the tabs.
    QVERIFY(holdsFocus(at(visits.last(), true)));
}

void DesignerKeyboardTest::theArrowKeysMoveWithinATableAndTabLeavesIt() {
    QTableView* table = m_window->tableView();
    table->setFocus(Qt::TabFocusReason);
    // From cell (0, 0), Down leads to (1, 0) and Right to (1, 1).
    table->setCurrentIndex(table->model()->index(0, 0));
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    QCOMPARE(table->currentIndex().row(), 1);
    QCOMPARE(table->currentIndex().column(), 1);
    press(Qt::Key_Tab);
    QVERIFY(!holdsFocus(table));
    // By default a table view uses Tab to step to the next cell. The unchanged column shows that
    // the key left the table without moving in it.
    QCOMPARE(table->currentIndex().column(), 1);
}

void DesignerKeyboardTest::everyChangeIsUndoneAndRedone_data() {
    QTest::addColumn<Design>("start");
    QTest::addColumn<Keys>("change");
    // The whole expected design, not just the edited value, so a key that also disturbs another
    // field fails the row.
    QTest::addColumn<Design>("changed");
    Design total = toleranceDesign();
    total.totalKohm = 47;
    Design positions = toleranceDesign();
    positions.law = design::EqualSteps{26, 2};
    Design series = toleranceDesign();
    series.series = "E48";
    Design taps = toleranceDesign();
    std::vector<long double> list;
    // Turning equal steps into a list must keep the same attenuations: 24 positions of 2 dB become
    // 0, 2, 4 and so on up to 2 * 23 = 46.
    for (int k = 0; k < 24; ++k) {
        list.push_back(2 * k);
    }
    taps.law = design::TapList{list};
    Design load = toleranceDesign();
    load.loadOhm = 4700;
    Design tolerance = toleranceDesign();
    tolerance.tolerancePercent = 2.5L;
    Design trials = toleranceDesign();
    trials.trials = 2500;

    // Each key typed into a field is a change of the design; one edit is one step.
    QTest::newRow("total typed") << toleranceDesign() << Keys([](DesignerWindow& w) {
        typeOver(w.form()->totalField(), "47");
    }) << total;
    // Two presses of Up take the count from 24 to 26, and together they must still be undone as
    // one step.
    QTest::newRow("positions stepped") << toleranceDesign() << Keys([](DesignerWindow& w) {
        w.form()->positionsField()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Up);
        press(Qt::Key_Up);
    }) << positions;
    QTest::newRow("series chosen") << toleranceDesign() << Keys([](DesignerWindow& w) {
        w.form()->seriesBox()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Down);
    }) << series;
    QTest::newRow("law chosen") << toleranceDesign() << Keys([](DesignerWindow& w) {
        w.form()->lawKindBox()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Down);
    }) << taps;
    // In "4k7" the k marks the decimal point: 4.7 kilohms, stored as 4700 ohms.
    QTest::newRow("load typed") << toleranceDesign() << Keys([](DesignerWindow& w) {
        typeOver(w.form()->loadField(), "4k7");
    }) << load;
    QTest::newRow("tolerance typed")
        << toleranceDesign()
        << Keys([](DesignerWindow& w) { typeOver(w.form()->toleranceBox(), "2.5"); }) << tolerance;
    QTest::newRow("trials typed") << toleranceDesign() << Keys([](DesignerWindow& w) {
        typeOver(w.form()->trialsField(), "2500");
    }) << trials;

    // The other kinds' fields, each from a design of its kind.
    Design shunt = toleranceDesign();
    shunt.kind = "shunt";
    // Changing the kind carries the total over as the impedance, from kilohms to ohms: 100 becomes
    // 100000.
    shunt.parameters.set(network::kImpedanceParameter, 100000); // the total on screen
    QTest::newRow("kind chosen") << toleranceDesign() << Keys([](DesignerWindow& w) {
        inputOf(w, field::kKind)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Down);
    }) << shunt;
    Design ladder = toleranceDesign();
    ladder.kind = "ladder";
    ladder.parameters.set(network::kImpedanceParameter, 10000);
    ladder.loadOhm = 47000;
    // Copies the ladder and applies one edit to the copy, so each row states only what its keys
    // should change while `ladder` itself stays the start design.
    const auto changedLadder = [&ladder](auto change) {
        Design changed = ladder;
        change(changed);
        return changed;
    };
    QTest::newRow("impedance typed") << ladder << Keys([](DesignerWindow& w) {
        typeOver(inputOf(w, network::kImpedanceParameter.key), "4k7");
    }) << changedLadder([](Design& d) { d.parameters.set(network::kImpedanceParameter, 4700); });
    // Space toggles a focused check box, so one press turns the mute on.
    QTest::newRow("mute ticked") << ladder << Keys([](DesignerWindow& w) {
        inputOf(w, network::kMuteParameter.key)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
    }) << changedLadder([](Design& d) { d.parameters.set(network::kMuteParameter, true); });
    QTest::newRow("rounding chosen") << ladder << Keys([](DesignerWindow& w) {
        inputOf(w, network::kRoundingParameter.key)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Down);
    }) << changedLadder([](Design& d) {
        d.parameters.setChoice(network::kRoundingParameter, "pair");
    });
    QTest::newRow("source typed") << ladder << Keys([](DesignerWindow& w) {
        typeOver(inputOf(w, network::kSourceParameter.key), "600");
    }) << changedLadder([](Design& d) { d.parameters.set(network::kSourceParameter, 600); });
    QTest::newRow("capacitance typed") << ladder << Keys([](DesignerWindow& w) {
        typeOver(inputOf(w, field::kCapacitancePf), "220");
    }) << changedLadder([](Design& d) { d.capacitancePf = 220; });
    // Taken from the ladder, so the impedance of 10000 and the load of 47000 ohms come along; only
    // the kind differs.
    Design relay = ladder;
    relay.kind = "relay";
    const auto changedRelay = [&relay](auto change) {
        Design changed = relay;
        change(changed);
        return changed;
    };
    // The start design sets no section count, so the field begins at its default of 6 and two
    // presses of Up give 8.
    QTest::newRow("sections stepped") << relay << Keys([](DesignerWindow& w) {
        inputOf(w, network::kRelaySectionsParameter.key)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Up);
        press(Qt::Key_Up);
    }) << changedRelay([](Design& d) { d.parameters.set(network::kRelaySectionsParameter, 8); });
    QTest::newRow("step size typed") << relay << Keys([](DesignerWindow& w) {
        typeOver(inputOf(w, network::kRelayStepParameter.key), "0.5");
    }) << changedRelay([](Design& d) { d.parameters.set(network::kRelayStepParameter, 0.5L); });
    // 0.1 has no exact binary form, so the expected value is a long double literal and not one
    // rounded to double first.
    QTest::newRow("contacts typed") << relay << Keys([](DesignerWindow& w) {
        typeOver(inputOf(w, network::kRelayContactParameter.key), "0.1");
    }) << changedRelay([](Design& d) { d.parameters.set(network::kRelayContactParameter, 0.1L); });
}

void DesignerKeyboardTest::everyChangeIsUndoneAndRedone() {
    QFETCH(Design, start);
    QFETCH(Keys, change);
    QFETCH(Design, changed);
    show(start);
    change(*m_window);
    // The form may have no design to give, so this is checked before it is dereferenced.
    QVERIFY(m_window->form()->design());
    QCOMPARE(*m_window->form()->design(), changed);
    QVERIFY(m_window->isWindowModified());

    // The keys go to the design's history even with the focus in a field that has its own.
    press(Qt::Key_Z, Qt::ControlModifier);
    // Document and form are compared separately: an undo that restored the design but left the old
    // text in the fields would pass the first check and fail the second.
    QCOMPARE(m_window->document()->design(), start);
    QCOMPARE(*m_window->form()->design(), start);
    QVERIFY(!m_window->isWindowModified());
    // One undo must empty the history. Typing "2500" is four key presses, yet they have to be
    // merged into a single step.
    QVERIFY(!m_window->document()->undoStack()->canUndo());

    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_window->document()->design(), changed);
    QCOMPARE(*m_window->form()->design(), changed);
    // A redo must also bring the results up to date, not just the fields.
    QCOMPARE(m_window->analysis().design, changed);
    QVERIFY(m_window->isWindowModified());
}

STEPATT_QTEST_MAIN(DesignerKeyboardTest)
#include "designer_keyboard_test.moc"
