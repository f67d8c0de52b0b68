// SPDX-License-Identifier: GPL-3.0-or-later
// The ways into the designer: Ctrl+D and the memo's context menu in the calculator's window, and
// the command line (--designer, FILE.stepatt); and how closing ends the program with the
// designer's unsaved changes asked about first.
#include "app/start_windows.h"
#include "calc/design/design_file.h"
#include "tests/designer/message_box_answer.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/settings_folder.h"
#include "tests/ui/window_test_support.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/form/design_form.h"
#include "ui/paged_scroll_bar.h"
#include "ui/series_radio_button.h"
#include "ui/spin_edit.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace stepatt;
using design::Design;
using test::ModalDialogGuard;
using test::ShownWindow;

namespace {

// The tests tell this design from a default Design{} to see whether a file was loaded, a change
// kept or a change dropped, so it must stay different from the default.
Design savedDesign() {
    Design design;
    design.totalKohm = 22;
    design.series = "E96";
    design.loadOhm = 47000;
    return design;
}

// An entry is named by its object name where it has one, and by its text otherwise. Separators are
// left out, so the list shows just the entries and their order.
QStringList memoMenuEntries(const TForm1& form) {
    const std::unique_ptr<QMenu> menu(form.Memo1->createContextMenu(QPoint(5, 5)));
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            entries << (action->objectName().isEmpty() ? action->text() : action->objectName());
        }
    }
    return entries;
}

// Gives null when no entry has this text. Only an action that the menu does not own may be
// returned, because the menu is deleted on return.
QAction* memoMenuEntry(const TForm1& form, const QString& text) {
    const std::unique_ptr<QMenu> menu(form.Memo1->createContextMenu(QPoint(5, 5)));
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action; // the memo's own, outliving the menu
        }
    }
    return nullptr;
}

// Runs the event loop until the program ends, or fails after five seconds; what exec returned.
int runUntilTheProgramEnds(QObject* context, void (*start)(QObject*)) {
    // The zero timer makes `start` run inside the loop that exec() begins below, not before it.
    // Both timers hang on `context`, so they are dropped if it is destroyed first. The fallback
    // exits with 1, which lets callers tell it from a normal end by comparing with 0.
    QTimer::singleShot(0, context, [context, start] { start(context); });
    QTimer::singleShot(5000, context, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec();
}

// Has the signature runUntilTheProgramEnds() asks for. The cast is unchecked, so the object given
// must be a widget.
void closeWidget(QObject* widget) {
    static_cast<QWidget*>(widget)->close();
}

} // namespace

// The tests share one design file, written once before the first of them, and run in the order of
// their declaration. A test that saves to m_file must leave savedDesign() in it, because later
// tests load it and compare. Windows are made anew in each test, while the dialog guard is one for
// the whole program and is cleared in init().
class DesignerEntryTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before any test or data function, so m_file is set by the time
    // theCommandLineChoosesTheWindows_data() puts it in its rows. If a check here fails, the tests
    // are not run.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // the designer's settings go to a test folder
        QVERIFY(m_dir.isValid());
        test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
        m_file = m_dir.filePath("volume.stepatt");
        QFile file(m_file);
        const std::string text = design::designToText(savedDesign());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text may still be in QFile's buffer here; the file is flushed and closed when `file`
        // goes out of scope at the end of the function.
        QVERIFY(file.write(text.data(), qint64(text.size())) == qint64(text.size()));
    }
    // Runs before each data row as well as each plain test, so neither stored designer settings
    // nor dialogs seen earlier carry over.
    void init() {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
        ModalDialogGuard::instance()->clearSeen();
    }

    // QtTest pairs a test with its table by name: the function with "_data" added fills the rows.
    // Both must be renamed together.
    void ctrlDOpensTheDesignerFromAnyInput_data();
    void ctrlDOpensTheDesignerFromAnyInput();
    void ctrlDRaisesTheOneDesignerAndReopensItAsItWas();
    void theMemoMenuEndsWithTheDesignerEntry();
    void ctrlPPrintsWhatTheActiveWindowShows();
    void closingTheCalculatorWithNoDesignerOpenAsksNothing();
    void cancellingTheDesignersQuestionKeepsBothWindows();

    void theCommandLineChoosesTheWindows_data();
    void theCommandLineChoosesTheWindows();
    void aFileNamedOutsideUtf8OpensAndSavesToItself();
    void aFileThatCannotBeReadIsReportedAndTheDesignerStarts_data();
    void aFileThatCannotBeReadIsReportedAndTheDesignerStarts();

    // Last here: they run and end the application's event loop.
    void closingTheDesignerOpenedAloneEndsTheProgram();
    void discardingTheDesignersChangesLetsTheCalculatorEndTheProgram();

private:
    // The folder and all files in it are removed with the test object.
    QTemporaryDir m_dir;
    QString m_file;
};

// The row names are also the object names of the calculator's widgets, which the test looks up
// with findChild().
void DesignerEntryTest::ctrlDOpensTheDesignerFromAnyInput_data() {
    QTest::addColumn<QString>("focused");
    for (const char* name : {"Memo1", "SpinEdit1", "SpinEdit2", "Edit1", "ScrollBar1",
                             "RadioButtonE96", "RadioButtonE24"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void DesignerEntryTest::ctrlDOpensTheDesignerFromAnyInput() {
    QFETCH(QString, focused);
    ShownWindow window;
    QVERIFY(window.isActive());
    auto* input = window.form->findChild<QWidget*>(focused);
    // A widget renamed in the form is not found and gives null; the test stops here rather than
    // use it.
    QVERIFY(input);
    input->setFocus();
    const QString textBefore = window.form->Edit1->text();
    const QStringList memoBefore = test::memoLines(*window.form);
    // The designer does not exist until it is first asked for, so finding one after the key press
    // shows that the key made it.
    QVERIFY(!window.form->designer());

    QTest::keyClick(input, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(window.form->designer());
    QVERIFY(window.form->designer()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(window.form->designer()));
    // The key reached no input of the calculator.
    QCOMPARE(window.form->Edit1->text(), textBefore);
    // Nothing in this test sets the two values, so these are the ones the window starts with; they
    // must follow the form if its starting values change.
    QCOMPARE(window.form->SpinEdit1->value(), 100);
    QCOMPARE(window.form->SpinEdit2->value(), 27);
    QCOMPARE(test::memoLines(*window.form), memoBefore);
    QCOMPARE(window.takeReports(), QStringList());
}

// Ctrl+D is pressed three times: the first press makes the designer, the second brings the open
// one forward, the third shows the closed one again. Comparing the pointer each time proves that
// it is the same window, with its file and design kept.
void DesignerEntryTest::ctrlDRaisesTheOneDesignerAndReopensItAsItWas() {
    ShownWindow window;
    QTest::keyClick(window.form->Memo1, Qt::Key_D, Qt::ControlModifier);
    DesignerWindow* designer = window.form->designer();
    QVERIFY(designer);
    designer->form()->setDesign(savedDesign());
    // Saving leaves nothing unsaved, so the close() further down asks no question and the list of
    // seen dialogs stays empty. It also puts the same design back into m_file that later tests
    // expect there.
    QVERIFY(designer->saveTo(m_file));

    window.form->activateWindow();
    // Activation arrives through the event loop, so the test waits for it before it sends the next
    // key.
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    QTest::keyClick(window.form->Memo1, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window.form->designer(), designer);
    QVERIFY(QTest::qWaitForWindowActive(designer));

    QVERIFY(designer->close());
    QVERIFY(window.form->isVisible()); // the designer opened beside it does not end the program
    window.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    QTest::keyClick(window.form->Memo1, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window.form->designer(), designer);
    QVERIFY(designer->isVisible());
    QCOMPARE(designer->filePath(), m_file);
    QCOMPARE(*designer->form()->design(), savedDesign());
    QCOMPARE(ModalDialogGuard::instance()->seenDialogs(), QStringList());
}

// Both windows print with Ctrl+P: the calculator's key works from anywhere in the program except
// the designer, which prints its design instead of both keys being refused as ambiguous.
void DesignerEntryTest::ctrlPPrintsWhatTheActiveWindowShows() {
    ShownWindow window;
    QTest::keyClick(window.form->Memo1, Qt::Key_D, Qt::ControlModifier);
    DesignerWindow* designer = window.form->designer();
    QVERIFY(designer);
    QVERIFY(QTest::qWaitForWindowActive(designer));
    ModalDialogGuard* guard = ModalDialogGuard::instance();
    // The lists compared below must hold just the dialog of the key press before them, so the
    // guard is cleared before each press.
    guard->clearSeen();
    guard->expectModalDialogs(1); // the guard cancels it

    // The key goes to the widget that has the focus in the designer, or to the window itself when
    // none has it.
    QTest::keyClick(designer->focusWidget() ? designer->focusWidget() : designer, Qt::Key_P,
                    Qt::ControlModifier);
    // The comparison is repeated while events run, so the dialog need not have come and gone when
    // keyClick() returns. Its title tells which window answered the key.
    QTRY_COMPARE(guard->seenDialogs(), QStringList{QStringLiteral("Print Design")});

    window.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    guard->clearSeen();
    guard->expectModalDialogs(1);
    QTest::keyClick(window.form->Memo1, Qt::Key_P, Qt::ControlModifier);
    QTRY_COMPARE(guard->seenDialogs(), QStringList{QStringLiteral("Print Report")});
    QCOMPARE(window.takeReports(), QStringList());
}

void DesignerEntryTest::theMemoMenuEndsWithTheDesignerEntry() {
    ShownWindow window;
    // The standard entries, then the designer; "Show chart" only while the chart is hidden.
    QCOMPARE(memoMenuEntries(*window.form),
             (QStringList{"edit-copy", "select-all", QStringLiteral("Designer…")}));
    QAction* entry = memoMenuEntry(*window.form, QStringLiteral("Designer…"));
    QVERIFY(entry);
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    // Triggering the action does what choosing it would do, without the menu being opened.
    entry->trigger();
    QVERIFY(window.form->designer());
    QVERIFY(window.form->designer()->isVisible());
    QVERIFY(window.form->isVisible());
}

void DesignerEntryTest::closingTheCalculatorWithNoDesignerOpenAsksNothing() {
    ShownWindow window;
    // close() returns whether the window accepted being closed.
    QVERIFY(window.form->close());
    QCOMPARE(ModalDialogGuard::instance()->seenDialogs(), QStringList());
}

void DesignerEntryTest::cancellingTheDesignersQuestionKeepsBothWindows() {
    ShownWindow window;
    window.form->showDesigner();
    DesignerWindow* designer = window.form->designer();
    designer->form()->setDesign(savedDesign()); // unsaved: the designer started with the default
    QVERIFY(designer->isModified());

    ModalDialogGuard::instance()->expectModalDialogs(1); // the fixture cancels it
    // The cancelled question makes the calculator refuse its own close, so close() returns false
    // and both windows must still be there with the design untouched.
    QVERIFY(!window.form->close());
    QCOMPARE(ModalDialogGuard::instance()->seenDialogs().size(), 1);
    QVERIFY(ModalDialogGuard::instance()->seenDialogs().first().startsWith("Unsaved Changes: "));
    QVERIFY(window.form->isVisible());
    QVERIFY(designer->isVisible());
    QCOMPARE(*designer->form()->design(), savedDesign());
    designer->form()->setDesign(Design{}); // so that the end of the test asks nothing
}

// An empty designFile stands for a start without a file. Any argument here, the option or a file,
// means that the designer starts in place of the calculator.
void DesignerEntryTest::theCommandLineChoosesTheWindows_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("calculator");
    QTest::addColumn<QString>("designFile");
    QTest::newRow("none") << QStringList() << true << QString();
    QTest::newRow("--designer") << QStringList{"--designer"} << false << QString();
    QTest::newRow("FILE") << QStringList{m_file} << false << m_file;
    QTest::newRow("--designer FILE") << QStringList{"--designer", m_file} << false << m_file;
}

void DesignerEntryTest::theCommandLineChoosesTheWindows() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, calculator);
    QFETCH(QString, designFile);
    // The program's name comes first, as in the arguments a program is started with.
    const CommandLine commandLine = parseCommandLine(QStringList{"stepatt"} + arguments);
    QCOMPARE(commandLine.request, CommandLine::Request::Run);
    StartWindows windows = createStartWindows(commandLine);
    showStartWindows(windows, commandLine);

    // Exactly one of the two windows is made, so the other pointer must be null.
    QCOMPARE(bool(windows.form), calculator);
    QCOMPARE(bool(windows.designer), !calculator);
    // The checks after this block use windows.designer, which is null when the calculator starts.
    if (calculator) {
        QVERIFY(windows.form->isVisible());
        QVERIFY(!windows.form->designer());
        return;
    }
    QVERIFY(windows.designer->isVisible());
    QCOMPARE(windows.designer->filePath(), designFile);
    QCOMPARE(*windows.designer->form()->design(), designFile.isEmpty() ? Design{} : savedDesign());
    // Loading a file at the start must not count as a change, or closing the window would ask
    // about it.
    QVERIFY(!windows.designer->isModified());
    QCOMPARE(ModalDialogGuard::instance()->seenDialogs(), QStringList());
}

// `stepatt $'bad\xff\xfe.stepatt'`: the name as the system gives it, not as UTF-8 would read
// it, so the file opens, saves back to itself and shows its bytes escaped.
void DesignerEntryTest::aFileNamedOutsideUtf8OpensAndSavesToItself() {
    // A folder of its own, so that the count of its entries below depends on this file alone.
    QTemporaryDir folder;
    // The bytes ff and fe occur in no valid UTF-8 text. The path is therefore kept as bytes and
    // the file made with open(), without passing through a QString.
    const QByteArray bytes = QFile::encodeName(folder.path()) + "/bad\xff\xfe.stepatt";
    const std::string text = design::designToText(savedDesign());
    const int file = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(file >= 0);
    QCOMPARE(::write(file, text.data(), text.size()), ssize_t(text.size()));
    ::close(file);
    QByteArray program("stepatt");
    QByteArray argument = bytes;
    // Laid out as main() receives it: two arguments, then the closing null that the count of 2
    // leaves out. The strings are arrays of their own because argv's are not const.
    char* argv[] = {program.data(), argument.data(), nullptr};

    const CommandLine commandLine = parseCommandLine(argumentList(2, argv));
    StartWindows windows = createStartWindows(commandLine);
    showStartWindows(windows, commandLine);
    QCOMPARE(ModalDialogGuard::instance()->seenDialogs(), QStringList());
    DesignerWindow& designer = *windows.designer;
    QCOMPARE(*designer.form()->design(), savedDesign());
    QVERIFY2(designer.windowTitle().startsWith("bad\\xff\\xfe.stepatt"),
             qPrintable(designer.windowTitle()));

    // Differs from the design first written, so reading it back proves that the save reached this
    // file.
    Design changed = savedDesign();
    changed.totalKohm = 33;
    designer.form()->setDesign(changed);
    // The designer's own idea of its path is used, which shows that the name survives the way from
    // bytes to QString and back.
    QVERIFY(designer.saveTo(designer.filePath()));
    // Qt's own listing would show the name with U+FFFD in it, and not find that file.
    const auto names =
        std::filesystem::directory_iterator(bytes.left(bytes.lastIndexOf('/')).toStdString());
    // A name changed on the way would have left a second file beside the first, and the count
    // would be 2.
    QCOMPARE(std::distance(std::filesystem::begin(names), std::filesystem::end(names)), 1);
    QFile saved;
    const int readBack = ::open(bytes.constData(), O_RDONLY);
    // The file is opened by its bytes and handed over as a descriptor, which QFile closes when it
    // is done.
    QVERIFY(saved.open(readBack, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(saved.readAll().toStdString(), design::designToText(changed));
}

// `says` is the reason the message gives after the file's path.
void DesignerEntryTest::aFileThatCannotBeReadIsReportedAndTheDesignerStarts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << "missing.stepatt"
                             << "No such file or directory";
    // Nobody writes into it: it is refused at once, not waited on.
    QTest::newRow("named pipe") << "pipe.stepatt"
                                << "a named pipe (FIFO), not a design file";
}

void DesignerEntryTest::aFileThatCannotBeReadIsReportedAndTheDesignerStarts() {
    QFETCH(QString, name);
    QFETCH(QString, says);
    const QString missing = m_dir.filePath(name);
    if (name.startsWith("pipe")) {
        // mkfifo() fails when the name is already taken, so a leftover is removed first.
        QFile::remove(missing);
        QCOMPARE(mkfifo(QFile::encodeName(missing).constData(), 0600), 0);
    }
    const CommandLine commandLine = parseCommandLine({"stepatt", missing});
    StartWindows windows = createStartWindows(commandLine);
    // Announced before the windows are shown, because the message opens during showStartWindows().
    ModalDialogGuard::instance()->expectModalDialogs(1);
    showStartWindows(windows, commandLine);

    const QStringList seen = ModalDialogGuard::instance()->seenDialogs();
    QCOMPARE(seen, QStringList{"Open Design: " + missing + ": " + says});
    QVERIFY(!windows.form);
    QVERIFY(windows.designer->isVisible());
    // The path that failed is not kept: the designer is left as if started without a file, with
    // the default design.
    QCOMPARE(windows.designer->filePath(), QString());
    QCOMPARE(*windows.designer->form()->design(), Design{});
}

void DesignerEntryTest::closingTheDesignerOpenedAloneEndsTheProgram() {
    const CommandLine commandLine = parseCommandLine({"stepatt", "--designer"});
    StartWindows windows = createStartWindows(commandLine);
    showStartWindows(windows, commandLine);
    QVERIFY(QTest::qWaitForWindowExposed(windows.designer.get()));
    // The result 0 means that the closed window ended the loop; had it not, the fallback would
    // have given 1 after five seconds.
    QCOMPARE(runUntilTheProgramEnds(windows.designer.get(), closeWidget), 0);
    QVERIFY(!windows.designer->isVisible());
}

void DesignerEntryTest::discardingTheDesignersChangesLetsTheCalculatorEndTheProgram() {
    ShownWindow window;
    window.form->showDesigner();
    DesignerWindow* designer = window.form->designer();
    designer->form()->setDesign(savedDesign());

    ModalDialogGuard::instance()->expectModalDialogs(1);
    // The question opens inside the event loop that runs next, so the answer must be set up before
    // it and live until it ends.
    test::MessageBoxAnswer answer(QMessageBox::Discard);
    QCOMPARE(runUntilTheProgramEnds(window.form.get(), closeWidget), 0);
    QVERIFY(answer.answered());
    QVERIFY(!window.form->isVisible());
    // Closing the calculator takes the designer with it, but only hides it: the design is still
    // read from it below.
    QVERIFY(!designer->isVisible());
    QCOMPARE(*designer->form()->design(), Design{}); // back to the design it had saved
}

STEPATT_QTEST_MAIN(DesignerEntryTest)
#include "designer_entry_test.moc"
