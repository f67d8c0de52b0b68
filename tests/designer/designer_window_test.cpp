// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_file.h"
#include "calc/network/balanced_parameters.h"
#include "calc/network/relay.h"
#include "calc/tolerance_analysis.h"
#include "tests/designer/file_bytes.h"
#include "tests/designer/message_box_answer.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/charts/design_chart.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/document/designer_settings.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/form/stepped_field.h"
#include "ui/designer/printing/design_printing.h"
#include "ui/designer/results/bill_of_materials_model.h"
#include "ui/designer/results/design_table_model.h"
#include "ui/file_names.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace stepatt;
using design::Design;
using design::Figure;

namespace {

using test::fileBytes;

// Selecting the whole text first makes insert() replace it in one edit, as a user typing over a
// selection does. The field does not pass through an empty text on the way, so a test that counts
// analysisShown sees one change for one call.
void typeInto(SteppedField* field, const QString& text) {
    field->editor()->selectAll();
    field->editor()->insert(text);
}

// Looks the label up by its object name. Without such a label the fixed text comes back instead of
// a null dereference, so that the comparison in the test fails with something readable.
QString summaryShown(const DesignerWindow& window) {
    const auto* summary = window.findChild<QLabel*>(QStringLiteral("summary"));
    return summary ? summary->text() : QStringLiteral("(no summary)");
}

// Reads through the model set on the view, not through tableModel(), so the row counts in the
// order the view presents.
QString cell(const DesignerWindow& window, int row, int column) {
    const QAbstractItemModel* model = window.tableView()->model();
    return model->index(row, column).data().toString();
}

QString cell(const DesignerWindow& window, int row, design::Figure figure) {
    // The column set depends on the design (10 columns without a tolerance, 14 with one), so the
    // column is looked up at the time of the call. The index comes from tableModel() and is used
    // on the view's model, which relies on both having the same column order.
    const int column = window.tableModel()->columnOf(figure);
    return column < 0 ? QStringLiteral("(no such column)") : cell(window, row, column);
}

// Setting a tolerance is what brings in the Monte Carlo, and `trials` decides how long it runs.
// The tests pass 1000 or 2000 for a run they wait for, and 10000000 for one that must still be
// running when they look.
Design toleranceDesign(std::int64_t trials) {
    Design design;
    design.series = "E96";
    design.tolerancePercent = 1;
    design.trials = trials;
    return design;
}

Design exportedDesign(const char* name) {
    // Held as a QByteArray so that == below compares the characters and not two pointers. A name
    // that matches no branch, such as "default", gives the default Design.
    const QByteArray which(name);
    Design design;
    if (which == "tolerance and load") {
        design = toleranceDesign(2000);
        design.totalKohm = 47;
        design.loadOhm = 10000;
        design.seed = 99;
    } else if (which == "taps") {
        // Taps at uneven distances, listed from the input end at 0 dB down to 40 dB. The table
        // numbers its positions the other way, with position 1 at the ground end.
        design.law = design::TapList{{0, 1, 2, 4, 6, 10, 20, 40}};
        design.series = "E12";
    } else if (which == "fine steps") {
        // 41 positions have 40 steps between them, so this law reaches 40 x 0.75 = 30 dB.
        design.law = design::EqualSteps{41, 0.75L};
        design.totalKohm = 250;
    } else if (which == "ladder") {
        // Starts from the tolerance design, so this case also has Monte Carlo figures to wait for
        // before it can be exported. The relay case below does the same.
        design = toleranceDesign(2000);
        design.kind = "ladder";
        design.parameters.set(network::kImpedanceParameter, 10000);
        design.loadOhm = 47000;
        design.parameters.set(network::kSourceParameter, 600);
        design.capacitancePf = 1000;
        design.parameters.set(network::kMuteParameter, true);
        design.parameters.setChoice(network::kRoundingParameter, "pair");
    } else if (which == "relay") {
        design = toleranceDesign(2000);
        design.kind = "relay";
        design.parameters.set(network::kImpedanceParameter, 10000);
        design.loadOhm = 47000;
        design.parameters.set(network::kRelaySectionsParameter, 6);
        design.parameters.set(network::kRelayStepParameter, 0.5L);
        design.parameters.set(network::kRelayContactParameter, 0.1L);
        design.parameters.setChoice(network::kRoundingParameter, "search");
    }
    return design;
}

// What stepatt-report writes for the design file at `path` with `option`: --csv or --json.
QByteArray toolOutput(const QString& path, const QString& option) {
    QProcess tool;
    // --noise is passed because the window's export carries a noise column too; without it the two
    // outputs could not be equal byte for byte.
    tool.start(QStringLiteral(STEPATT_REPORT_TOOL), {"--noise", "--design", path, option});
    // waitForFinished() also returns false when the tool could not be started, so it is asked
    // before the exit status and code. After a timeout of 60 s the QProcess destructor ends the
    // tool.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        // The error text takes the place of the output, so the caller's comparison fails and shows
        // the tool's own message.
        return "stepatt-report failed: " + tool.readAllStandardError();
    }
    return tool.readAllStandardOutput();
}

// Returns the full path, or an empty string if the file could not be opened or took fewer bytes
// than given. The file is closed on return, so its content can be read back at once by the window
// under test.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

} // namespace

// The designer as the user works it: inputs to table and chart, the Monte Carlo coming in, files
// saved and opened, broken files refused without touching the design on screen.
class DesignerWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. init() and cleanup() then run around each test
    // function, and again for each row of a test that has data.
    void initTestCase();
    void init();
    void cleanup();

    void showsTheDefaultDesign();
    void anInputChangeRecomputesTableChartAndBill();
    void anInvalidInputKeepsTheLastValidResult();
    void theMonteCarloComesInAndANewerInputCancelsTheOlder();
    // A slot whose name ends in _data is not a test of its own: Qt Test calls it to fill the rows,
    // then runs the slot of the same name without the suffix once per row.
    void saveThenOpenGivesTheSameDesign_data();
    void saveThenOpenGivesTheSameDesign();
    void brokenFilesAreRefusedAndTheDesignStays_data();
    void brokenFilesAreRefusedAndTheDesignStays();
    void aTargetThatCannotBeWrittenIsReported();
    void whatIsNotADesignFileIsRefusedAtOnce_data();
    void whatIsNotADesignFileIsRefusedAtOnce();
    void aWriteThatFailsKeepsTheOldFileAndSaysWhy_data();
    void aWriteThatFailsKeepsTheOldFileAndSaysWhy();
    void recentFilesListTheLastOpenedFirst();
    void theLastDesignComesBackAtTheNextStart();
    void aSessionWhoseFileBecameAPipeComesBackWithoutWaiting();
    void aSessionThatCannotBeRestoredSaysWhy();
    void aNameOutsideUtf8IsKeptToTheByteInTheSettings();
    void controlCharactersOfAPathShowEscaped();
    void closingAsksAboutUnsavedChanges();
    void discardingRevertsToTheSavedDesign();
    void copyPutsTheTableOnTheClipboardAsShown();
    void theChartMarksThePositionsWhereTheyCanBeToldApart();
    void exportWritesWhatTheReportToolWrites_data();
    void exportWritesWhatTheReportToolWrites();
    void anExportThatCannotBeMadeIsReportedAndLeavesNoFile_data();
    void anExportThatCannotBeMadeIsReportedAndLeavesNoFile();
    void aDecibelThatRoundsToZeroShowsNoSign();
    void anExportSaysWhyItCannotBeMadeBeforeAskingForAFile_data();
    void anExportSaysWhyItCannotBeMadeBeforeAskingForAFile();
    void theBillOfMaterialsIsExportedAsAnOrderList();
    void aBillThatCannotBeWrittenIsReportedAndLeavesNoFile();
    void partsThatCannotBeBoughtAreMarkedAndExplained_data();
    void partsThatCannotBeBoughtAreMarkedAndExplained();

private:
    // Made afresh by init(). Tests that look at the next start close and reset it themselves
    // before building another window, so it can be null by the time cleanup() runs.
    std::unique_ptr<DesignerWindow> m_window;
    // Lives as long as the test object, so files written by one test are still there for the next.
    // A test that leaves something unusual under a name has to remove it or use a name of its own.
    QTemporaryDir m_dir;
};

void DesignerWindowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true); // the settings go to a test folder
    QVERIFY(m_dir.isValid());
    // Comes before init() opens the first QSettings and the first window, as both work on the
    // stored settings. It needs a valid m_dir, hence the check above.
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

void DesignerWindowTest::init() {
    // Clears the session and the recent files of the previous test. This must come before the
    // window is made: its constructor restores the last session, and an old one would replace the
    // default design the tests start from.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
    m_window = std::make_unique<DesignerWindow>();
    m_window->show();
}

void DesignerWindowTest::cleanup() {
    // Null when the test has reset the window itself, as those do that restore a session into a
    // second one.
    if (m_window) {
        m_window->form()->setDesign(Design{}); // so that closing asks nothing
        m_window.reset();
    }
}

void DesignerWindowTest::showsTheDefaultDesign() {
    QCOMPARE(m_window->tableModel()->rowCount(), 24);
    // Ten columns without a tolerance. The Monte Carlo test below finds 14, once a tolerance adds
    // four more.
    QCOMPARE(m_window->tableModel()->columnCount(), 10);
    // Position 1 at the ground end: 100 kΩ in 23 steps of 2 dB, E24.
    QCOMPARE(cell(*m_window, 0, Figure::Position), QStringLiteral("1"));
    // The lowest tap is at -46 dB, a voltage ratio of 10^(-46/20) = 0.00501. Of 100 kΩ that is
    // about 501 Ω, and the nearest E24 value is 510 Ω.
    QCOMPARE(cell(*m_window, 0, Figure::Standard), QStringLiteral("510 Ω"));
    // 23 steps of 2 dB below the input end, which is row 23 at 0 dB.
    QCOMPARE(cell(*m_window, 0, Figure::Target), QStringLiteral("-46.000"));
    QCOMPARE(cell(*m_window, 23, Figure::Target), QStringLiteral("0.000"));
    QCOMPARE(m_window->chart()->deviationGraph()->dataCount(), 24);
    QVERIFY(summaryShown(*m_window).startsWith("Largest resistor error"));
    QVERIFY(!m_window->isModified());
    QVERIFY(m_window->windowTitle().startsWith("Untitled"));
}

void DesignerWindowTest::anInputChangeRecomputesTableChartAndBill() {
    // The spy has to exist before the edit. The count is read right after typing, without running
    // the event loop, so a design without a tolerance must be analysed within the edit itself.
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    typeInto(m_window->form()->positionsField(), "12");
    QCOMPARE(shown.size(), 1);
    QCOMPARE(m_window->tableModel()->rowCount(), 12);
    QCOMPARE(m_window->chart()->deviationGraph()->dataCount(), 12);
    // The series chain takes one resistor per position, so 12 positions need 12 parts for a
    // channel.
    QCOMPARE(m_window->billModel()->bill().partsPerChannel, 12);
    // 12 positions leave 11 steps of 2 dB, so the ground end now sits at -22 dB.
    QCOMPARE(cell(*m_window, 0, Figure::Target), QStringLiteral("-22.000"));

    m_window->form()->seriesBox()->setCurrentText("E96");
    QCOMPARE(m_window->analysis().design.series, std::string("E96"));
    QVERIFY(m_window->billModel()->caption().startsWith("E96"));
    QVERIFY(m_window->isModified());
    // isModified() is the designer's own view of the design against its saved state;
    // isWindowModified() is the Qt flag that drives the mark in the title bar. The two have to
    // agree.
    QVERIFY(m_window->isWindowModified());
}

void DesignerWindowTest::anInvalidInputKeepsTheLastValidResult() {
    typeInto(m_window->form()->positionsField(), "12");
    // Taken after a valid change to 12 positions, so the test tells the last valid result from the
    // default design.
    const QString before = m_window->tableText();
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    // One position leaves no step at all, and a total of 0 is no resistance to divide. Both fields
    // stay invalid together, which is why the form lists two problems below.
    typeInto(m_window->form()->positionsField(), "1");
    typeInto(m_window->form()->totalField(), "0");
    // An invalid form produces no analysis, so the table and analysis() keep describing the design
    // with 12 positions and 100 kΩ.
    QCOMPARE(shown.size(), 0);
    QCOMPARE(m_window->tableText(), before);
    QCOMPARE(m_window->analysis().design.totalKohm, 100.0L);
    QCOMPARE(m_window->form()->problems().size(), 2);
    QVERIFY(m_window->isModified());
}

void DesignerWindowTest::theMonteCarloComesInAndANewerInputCancelsTheOlder() {
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    // A run long enough to be cancelled, then the one that counts.
    m_window->form()->setDesign(toleranceDesign(10000000));
    // Follows at once, with no event loop in between, so the ten million trials of the first
    // design are still running when this one replaces them.
    m_window->form()->setDesign(toleranceDesign(1000));
    // The tolerance columns are there from the start, with "…" in place of the figures until the
    // Monte Carlo delivers them.
    QCOMPARE(m_window->tableModel()->columnCount(), 14);
    QCOMPARE(cell(*m_window, 0, Figure::Match), QStringLiteral("…"));
    QVERIFY(summaryShown(*m_window).contains("computing"));
    // wait() returns on a signal emitted after it is called, so those sent while the designs were
    // being set do not end it.
    QVERIFY(shown.wait(20000));
    // The signal's argument is true for the analysis that has the Monte Carlo figures in it.
    QCOMPARE(shown.last().first().toBool(), true);
    QCOMPARE(m_window->analysis().design.trials, 1000);

    // The figures are those of the analysis on one thread, for the design on screen.
    const design::DesignAnalysis& analysis = m_window->analysis();
    // Recomputes the tolerance from the settings of the design on screen. The comparisons below
    // ask for equal figures, not close ones, so the result must not depend on how the window
    // spreads its trials over threads. toleranceSettings() is dereferenced, which needs a design
    // with a tolerance.
    const ToleranceAnalysis expected = analyseTolerance(
        analysis.standardOhm(), std::nullopt, *design::toleranceSettings(analysis.design));
    long double worst = 0;
    for (const design::PositionRow& row : analysis.rows) {
        QVERIFY(row.matching);
        // The tap is found by the row's step, not by the row's place in the list, so the order in
        // which the table lists the positions does not matter here.
        const TapTolerance& tap = expected.taps[static_cast<std::size_t>(row.step)];
        QCOMPARE(row.matching->matchP95Db, tap.matchP95Db);
        QCOMPARE(row.matching->spreadP95Db, tap.spreadP95Db);
        // Collects the largest match figure by hand, to hold it against the worst match in the
        // summary.
        worst = std::max(worst, tap.matchP95Db);
    }
    QCOMPARE(*analysis.summary.worstMatchDb, worst);
    QVERIFY(m_window->chart()->matchLowGraph()->dataCount() == 24);
    QVERIFY(summaryShown(*m_window).contains("worst channel match"));
    // Nothing of the cancelled run arrives later.
    QTest::qWait(50);
    QCOMPARE(m_window->analysis().design.trials, 1000);
}

void DesignerWindowTest::saveThenOpenGivesTheSameDesign_data() {
    // Design travels through the test table as a QVariant and comes back with QFETCH, so it has to
    // be known to Qt's meta-type system.
    QTest::addColumn<Design>("design");
    Design chain = toleranceDesign(2000);
    chain.totalKohm = 47;
    chain.seed = 12345;
    QTest::newRow("series chain") << chain;
    QTest::newRow("ladder") << exportedDesign("ladder");
    QTest::newRow("relay") << exportedDesign("relay");
    // A copy of the relay design with one more choice set, so this row and the one before it
    // differ in the balanced form alone.
    Design legs = exportedDesign("relay");
    legs.parameters.setChoice(network::kBalancedParameter, "legs");
    QTest::newRow("relay, balanced in legs") << legs;
    Design h = exportedDesign("ladder");
    h.parameters.setChoice(network::kBalancedParameter, "h");
    h.parameters.set(network::kCommonModeParameter, 1e6L);
    QTest::newRow("ladder, an H form into 1 MΩ per leg") << h;
}

void DesignerWindowTest::saveThenOpenGivesTheSameDesign() {
    QFETCH(Design, design);
    m_window->form()->setDesign(design);
    // The rows share this name, so from the second row on the save replaces the file of the row
    // before.
    const QString path = m_dir.filePath("round-trip.stepatt");
    QVERIFY(m_window->saveTo(path));
    QVERIFY(!m_window->isModified());
    QCOMPARE(m_window->filePath(), path);
    QVERIFY(m_window->windowTitle().startsWith("round-trip.stepatt"));

    // A second window reads the file, so nothing the first one holds in memory can stand in for a
    // field that was not written.
    DesignerWindow other;
    QVERIFY(other.openFile(path));
    // Compares through Design's own equality. A parameter lost or changed by the text form shows
    // up here.
    QCOMPARE(*other.form()->design(), design);
    QCOMPARE(other.filePath(), path);
    QVERIFY(!other.isModified());
    other.form()->setDesign(Design{});
    other.openFile(path); // not modified from its file again, so closing asks nothing
}

void DesignerWindowTest::brokenFilesAreRefusedAndTheDesignStays_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    // The broken files start from this valid text and have one thing replaced. The searched words
    // must match what designToText() writes, spaces included: if one stops matching, replace()
    // changes nothing, the file stays valid, and the test fails because it opens.
    const QByteArray valid = QByteArray::fromStdString(design::designToText(Design{}));
    QTest::newRow("empty") << QByteArray() << "the file is empty";
    QTest::newRow("truncated") << valid.left(valid.size() / 2) << "not valid JSON at line";
    // A "t" can begin the JSON word true, so it is the "o" in column 2 that breaks the syntax.
    QTest::newRow("not JSON") << QByteArray("total_kohm = 100\n")
                              << "not valid JSON at line 1, column 2";
    QTest::newRow("another format")
        << QByteArray(valid).replace("stepatt-design", "kicad-schematic")
        << "format is \"kicad-schematic\"";
    QTest::newRow("a future version")
        << QByteArray(valid).replace("\"version\": 1", "\"version\": 9") << "version 9";
    // The default design has no ladder fields, so the cases about a kind and its own fields need a
    // ladder's text.
    const QByteArray ladder =
        QByteArray::fromStdString(design::designToText(exportedDesign("ladder")));
    QTest::newRow("a kind unknown")
        << QByteArray(ladder).replace("\"ladder\"", "\"pot\"") << "kind is \"pot\"";
    QTest::newRow("a kind's field missing")
        << QByteArray(ladder).replace("\"step_db\"", "\"step\"") << "missing field step_db";
    QTest::newRow("a missing field")
        << QByteArray(valid).replace("\"series\"", "\"serie\"") << "missing field series";
    QTest::newRow("out of range") << QByteArray(valid).replace("\"total_kohm\": 100",
                                                               "\"total_kohm\": 0")
                                  << "total_kohm is 0";
    // 80 x 1024 x 1024 = 83886080 bytes. The message names the size, not a syntax error.
    QTest::newRow("80 MB of garbage")
        << QByteArray(80 * 1024 * 1024, '\x9c') << "the file is 83886080 bytes";
}

void DesignerWindowTest::brokenFilesAreRefusedAndTheDesignStays() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    Design shown;
    // 22 kΩ differs from the default 100 kΩ, so a window that fell back to a default design would
    // be noticed. Saving it gives the window a file name and an unmodified state, which the
    // refused open must leave alone.
    shown.totalKohm = 22;
    m_window->form()->setDesign(shown);
    QVERIFY(m_window->saveTo(m_dir.filePath("current.stepatt")));
    const QString tableBefore = m_window->tableText();
    const QString path = writeFile(m_dir, "broken.stepatt", bytes);
    QVERIFY(!path.isEmpty());

    // The dialogs are modal and would block the test, so the guard is told beforehand to expect
    // one. It dismisses the dialog and keeps its title and text as "title: text". clearSeen()
    // drops what earlier tests left in the list.
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    QVERIFY(!m_window->openFile(path));
    QCOMPARE(guard->seenDialogs().size(), 1);
    const QString message = guard->seenDialogs().first();
    // One message from the loader, naming the file and what is wrong in it.
    QVERIFY2(message.startsWith("Open Design: " + path + ": "), qPrintable(message));
    QVERIFY2(message.contains(says), qPrintable(message));
    // A line break would mean that messages of several layers had been stacked in one box.
    QVERIFY2(!message.contains('\n'), qPrintable(message));
    QCOMPARE(*m_window->form()->design(), shown);
    QCOMPARE(m_window->filePath(), m_dir.filePath("current.stepatt"));
    QCOMPARE(m_window->tableText(), tableBefore);
    QVERIFY(!m_window->isModified());
}

void DesignerWindowTest::aTargetThatCannotBeWrittenIsReported() {
    const QString path = writeFile(m_dir, "read-only.stepatt", "keep me");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Root writes any file; as another user the permission counts, as it does for a builder.
    const bool root = geteuid() == 0;
    if (root) {
        // QTemporaryDir gives its folder to the owner alone. Another user must be able to enter
        // and list it, or the save would fail on the folder and not on the file.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) |
                                                        QFile::ExeOther | QFile::ReadOther));
    }
    if (root) {
        // Changes the effective user alone. The real user stays root, which is what allows the way
        // back after the save.
        QVERIFY(seteuid(65534) == 0);
    }
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    // The result is kept and checked later, because a failing QVERIFY returns from the function at
    // once and the process would stay under the other user.
    const bool saved = m_window->saveTo(path);
    if (root) {
        QVERIFY(seteuid(0) == 0);
    }
    QVERIFY(!saved);
    QCOMPARE(guard->seenDialogs().size(), 1);
    QVERIFY2(
        guard->seenDialogs().first().startsWith("Save Design: " + path + " could not be written: "),
        qPrintable(guard->seenDialogs().first()));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
    // A failed save does not take over the path, so an untitled design stays untitled.
    QVERIFY(m_window->filePath().isEmpty());
}

// A pipe nobody writes into, a socket, a device or a folder, opened as a design file from the
// dialog's choice or from the Open Recent menu: refused with its own message, the design on
// screen as it was, the entry gone from the menu.
void DesignerWindowTest::whatIsNotADesignFileIsRefusedAtOnce_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fromRecent");
    QTest::addColumn<QString>("says");
    const std::pair<const char*, const char*> kinds[] = {
        {"pipe", "a named pipe (FIFO), not a design file"},
        {"socket", "a socket, not a design file"},
        {"device", "a device, not a design file"},
        {"folder", "a folder, not a design file"}};
    // Two rows per kind, one opened directly and one through the recent files menu, with the same
    // message expected from both.
    for (const auto& [kind, says] : kinds) {
        QTest::addRow("%s", kind) << kind << false << says;
        QTest::addRow("%s from Open Recent", kind) << kind << true << says;
    }
}

void DesignerWindowTest::whatIsNotADesignFileIsRefusedAtOnce() {
    QFETCH(QString, kind);
    QFETCH(bool, fromRecent);
    QFETCH(QString, says);
    QTemporaryDir folder;
    QString path = folder.filePath(kind + ".stepatt");
    // Stays -1 for the kinds that need no socket, so the end of the test knows whether there is
    // one to close.
    int server = -1;
    if (kind == "pipe") {
        // Opening a pipe for reading normally blocks until somebody opens it for writing. Nobody
        // does here, so a window that opened it without looking would hang.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "socket") {
        server = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a short fixed array. qstrncpy() cuts the name to fit and ends it with a
        // zero, so the temporary folder's path has to be short enough for the socket to appear
        // under `path`.
        qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
        // bind() alone creates the socket's entry in the folder; nothing has to listen on it.
        QCOMPARE(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    } else if (kind == "device") {
        // Reading this device gives zero bytes without end, so a loader that read to the end of
        // the file would not come back.
        path = QStringLiteral("/dev/zero");
    } else {
        QVERIFY(QDir(folder.path()).mkdir(kind + ".stepatt"));
    }
    Design shown;
    shown.totalKohm = 33;
    m_window->form()->setDesign(shown);
    QVERIFY(m_window->saveTo(folder.filePath("shown.stepatt")));

    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    if (fromRecent) {
        // Written to the stored settings through an object of its own, not through the window,
        // which therefore has to read the list again when the menu opens.
        DesignerSettings().addRecentFile(path);
        auto* recent = m_window->findChild<QMenu*>(QStringLiteral("recentFiles"));
        QVERIFY(recent);
        // Opens no menu, but gives the window the signal on which it fills the list, so the new
        // entry can be found among the actions.
        emit recent->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* action : recent->actions()) {
            entry = action->data().toString() == path ? action : entry;
        }
        QVERIFY(entry);
        // trigger() returns nothing, so in this case the refusal shows through the dialog and the
        // unchanged design below.
        entry->trigger();
    } else {
        QVERIFY(!m_window->openFile(path));
    }
    QCOMPARE(guard->seenDialogs(), QStringList{"Open Design: " + path + ": " + says});
    QCOMPARE(*m_window->form()->design(), shown);
    QCOMPARE(m_window->filePath(), folder.filePath("shown.stepatt"));
    QVERIFY(!DesignerSettings().recentFiles().contains(path));
    if (server >= 0) {
        // Closes the descriptor; the socket's entry in the folder goes with the temporary folder.
        close(server);
    }
}

// While it lives, every file the process writes stops at a few bytes, as on a full disk: the
// write fails part way ("File too large").
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets write()
    // return with the error EFBIG, the "File too large" of the messages. The former handler is
    // kept for the destructor.
    FileSizeLimit() : m_signal(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        // Lowers the soft limit to 16 bytes and leaves the hard one as it was, since a process
        // without privileges could not raise a lowered hard limit again.
        const rlimit small{16, m_limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler. The other way round, a write in between
        // could meet the small limit with the default handler and end the process.
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    // A copy would put the limit and the handler back a second time, possibly while another object
    // still relies on them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*m_signal)(int);
    rlimit m_limit{};
};

void DesignerWindowTest::aWriteThatFailsKeepsTheOldFileAndSaysWhy_data() {
    // The action is also the name of the file, and its ending selects the save or export to run.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("save") << "save.stepatt"
                          << "Save Design";
    QTest::newRow("CSV") << "export.csv"
                         << "Export";
    QTest::newRow("JSON") << "export.json"
                          << "Export";
    QTest::newRow("PDF") << "export.pdf"
                         << "Export PDF";
}

void DesignerWindowTest::aWriteThatFailsKeepsTheOldFileAndSaysWhy() {
    QFETCH(QString, action);
    QFETCH(QString, title);
    QTemporaryDir folder;
    const QString path = folder.filePath(action);
    const bool saving = action.endsWith(".stepatt");
    if (saving) {
        // The first save puts a complete file on disk; the change after it makes the design
        // modified, so the failed second save has both an old file to keep and a change to
        // remember.
        QVERIFY(m_window->saveTo(path));
        Design changed;
        changed.totalKohm = 47;
        m_window->form()->setDesign(changed);
    }
    const QByteArray old = fileBytes(path);
    if (!saving) {
        // The exports get a file of three bytes to overwrite, which must still read "old"
        // afterwards.
        QVERIFY(!writeFile(folder, action, "old").isEmpty());
    }
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    bool written = true;
    {
        // The limit holds for the whole process, the test log included, so the block ends it
        // before the first check can write anything.
        const FileSizeLimit full;
        if (saving) {
            written = m_window->saveTo(path);
        } else if (action.endsWith(".pdf")) {
            written = m_window->printing()->exportPdfTo(path);
        } else {
            written = m_window->exportTo(path, action.endsWith(".csv") ? ExportFormat::Csv
                                                                       : ExportFormat::Json);
        }
    }
    QVERIFY(!written);
    QCOMPARE(guard->seenDialogs(),
             QStringList{title + ": " + path + " could not be written: File too large"});
    QCOMPARE(fileBytes(path), saving ? old : QByteArray("old"));
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up here.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{action});
    // The change is still unsaved after the failure, so the design and the title bar must both go
    // on saying so.
    if (saving) {
        QVERIFY(m_window->isModified());
        QVERIFY(m_window->isWindowModified());
    }
}

void DesignerWindowTest::recentFilesListTheLastOpenedFirst() {
    const QString first = m_dir.filePath("first.stepatt");
    const QString second = m_dir.filePath("second.stepatt");
    QVERIFY(m_window->saveTo(first));
    QVERIFY(m_window->saveTo(second));
    QVERIFY(m_window->openFile(first));
    // Both saves enter the list, the second one in front. Opening the first file moves its entry
    // to the front rather than adding it twice, which leaves two entries.
    QCOMPARE(DesignerSettings().recentFiles(), QStringList({first, second}));
}

void DesignerWindowTest::theLastDesignComesBackAtTheNextStart() {
    Design design;
    design.totalKohm = 4.7L;
    design.series = "E96";
    design.law = design::TapList{{0, 3, 6, 12}};
    m_window->form()->setDesign(design);
    const QString path = m_dir.filePath("last.stepatt");
    QVERIFY(m_window->saveTo(path));
    // Closing stores the session. The design has just been saved, so no question comes up and
    // close() returns true.
    QVERIFY(m_window->close());
    m_window.reset();

    // The constructor restores the session, so the path and the design can be checked at once,
    // without showing the window.
    DesignerWindow next;
    QCOMPARE(next.filePath(), path);
    QVERIFY(next.form()->design());
    QCOMPARE(*next.form()->design(), design);
    QVERIFY(!next.isModified());
    // One row per tap in the list: 0, 3, 6 and 12 dB.
    QCOMPARE(next.tableModel()->rowCount(), 4);
}

// The session keeps the design itself, so a file that has become a named pipe since is never
// read at the start, and a save refuses to write into it.
void DesignerWindowTest::aSessionWhoseFileBecameAPipeComesBackWithoutWaiting() {
    Design design;
    design.totalKohm = 6.8L;
    m_window->form()->setDesign(design);
    const QString path = m_dir.filePath("became-a-pipe.stepatt");
    QVERIFY(m_window->saveTo(path));
    QVERIFY(m_window->close());
    m_window.reset();
    // The path stays the same while the kind of file behind it changes, after the session has been
    // stored.
    QVERIFY(QFile::remove(path));
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    // Were the file opened here, the constructor would wait for a writer to the pipe and the test
    // would stop at this line.
    DesignerWindow next;
    QCOMPARE(next.filePath(), path);
    QCOMPARE(*next.form()->design(), design);
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    QVERIFY(!next.saveTo(path));
    QCOMPARE(guard->seenDialogs(),
             QStringList{"Save Design: " + path +
                         " could not be written: it is a named pipe (FIFO), not a file"});
    // The refused save must not have put an ordinary file in the pipe's place either.
    QVERIFY(!QFileInfo(path).isFile());
    // m_dir is shared with the tests that follow, so the pipe does not stay in it.
    QFile::remove(path);
}

// A session that does not read as a design (here one of a later stepatt) starts Untitled, and the
// status bar says why, whatever the start computes.
void DesignerWindowTest::aSessionThatCannotBeRestoredSaysWhy() {
    // Closing comes first because it stores a session of its own, which would overwrite the one
    // set below.
    QVERIFY(m_window->close());
    m_window.reset();
    const QString later = QString::fromStdString(design::designToText(Design{}))
                              .replace("\"version\": 1", "\"version\": 9");
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer")
        .setValue("session/design", later);

    DesignerWindow next;
    next.show();
    // Waiting for the window and running the pending events lets the start finish, so a later
    // message from the first analysis would have replaced the one checked here.
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCoreApplication::processEvents();
    QCOMPARE(next.filePath(), QString());
    QCOMPARE(*next.form()->design(), Design{});
    QCOMPARE(next.statusBar()->currentMessage(),
             "The last session could not be restored: written by a newer stepatt: version 9, "
             "this one reads 1, 2, 3, 4, 5 and 6");
}

// The session and the recent files keep such a name as its bytes: the settings file's text
// would turn them into U+FFFD, and the next start would name another file.
void DesignerWindowTest::aNameOutsideUtf8IsKeptToTheByteInTheSettings() {
    // The byte 0xff occurs in no valid UTF-8 text, so this name cannot go through an ordinary
    // conversion and come back the same.
    const QByteArray bytes = QFile::encodeName(m_dir.path()) + "/kept\xff.stepatt";
    const QString path = fileNameFromBytes(bytes);
    QVERIFY(m_window->saveTo(path));
    QVERIFY(m_window->close());
    m_window.reset();
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer");
    // Brings the settings object and its file into step, so that reading the file itself below
    // shows what has been stored.
    stored.sync();
    QFile file(stored.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The recent files' and the session's, each byte as it is, escaped in the file's text.
    QVERIFY2(text.count("/kept\\xff.stepatt") == 2, text.constData());
    // These three bytes are U+FFFD in UTF-8, the sign that the odd byte was replaced on the way.
    QVERIFY(!text.contains("\xef\xbf\xbd"));
    DesignerWindow next;
    // Compares bytes, not strings, since the bytes are what names the file on disk.
    QCOMPARE(fileNameBytes(next.filePath()), QFile::encodeName(m_dir.path()) + "/kept\xff.stepatt");
    QCOMPARE(fileNameBytes(DesignerSettings().recentFiles().value(0)),
             QFile::encodeName(m_dir.path()) + "/kept\xff.stepatt");
}

// A path with control characters in it, in a message box: escaped, so that it shows as it
// reads and does nothing.
void DesignerWindowTest::controlCharactersOfAPathShowEscaped() {
    // The name holds ESC, BEL and U+009B, which a terminal reads as the start and end of control
    // sequences. The folder in it does not exist, so the export fails and its message has to show
    // the path.
    const QString path = m_dir.filePath(QString::fromUtf8("missing\x1b]0;X\x07\xc2\x9b/d.csv"));
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    QVERIFY(!m_window->exportTo(path, ExportFormat::Csv));
    QCOMPARE(guard->seenDialogs(),
             QStringList{"Export: " + m_dir.path() +
                         "/missing\\u001b]0;X\\u0007\\u009b/d.csv could not be written: No such "
                         "file or directory"});
}

void DesignerWindowTest::closingAsksAboutUnsavedChanges() {
    typeInto(m_window->form()->totalField(), "47");
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1); // the fixture cancels it
    // With the question cancelled, close() is refused: the window stays on screen and keeps the 47
    // kΩ typed into it.
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QCOMPARE(guard->seenDialogs().size(), 1);
    QVERIFY(guard->seenDialogs().first().startsWith("Unsaved Changes: "));
    QCOMPARE(m_window->form()->design()->totalKohm, 47.0L);
}

void DesignerWindowTest::discardingRevertsToTheSavedDesign() {
    typeInto(m_window->form()->totalField(), "47");
    test::ModalDialogGuard::instance()->expectModalDialogs(1);
    // Has to be in place before close(), which does not return until the question has been
    // answered.
    test::MessageBoxAnswer answer(QMessageBox::Discard);
    QVERIFY(m_window->close());
    QVERIFY(answer.answered());
    m_window.reset();
    // The design was not saved before the change, so discarding goes back to the default one, and
    // that is what the next start finds in the session.
    DesignerWindow next;
    QCOMPARE(*next.form()->design(), Design{});
}

void DesignerWindowTest::copyPutsTheTableOnTheClipboardAsShown() {
    m_window->tableView()->sortByColumn(0, Qt::DescendingOrder);
    const QList<QAction*> actions = m_window->findChildren<QAction*>();
    QAction* copy = nullptr;
    for (QAction* action : actions) {
        // Finds the action by its shortcut, so the test does not depend on its text or on the menu
        // it sits in.
        if (action->shortcut() == QKeySequence(QKeySequence::Copy)) {
            copy = action;
        }
    }
    QVERIFY(copy);
    copy->trigger();
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    // One header line and 24 positions; the empty piece after a final line break is skipped by the
    // split.
    QCOMPARE(lines.size(), 25);
    QCOMPARE(lines.first().split('\t').first(), QStringLiteral("Position"));
    QCOMPARE(lines.first().split('\t').size(), 10);
    // The order the view shows: the input end first now.
    QCOMPARE(lines[1].split('\t').first(), QStringLiteral("24"));
    // With the order reversed, position 1 comes last, and its resistor is the 510 Ω of the default
    // design.
    QCOMPARE(lines[24].split('\t')[m_window->tableModel()->columnOf(Figure::Standard)],
             QStringLiteral("510 Ω"));
}

void DesignerWindowTest::theChartMarksThePositionsWhereTheyCanBeToldApart() {
    DesignChart* chart = m_window->chart();
    const auto marked = [chart] {
        // Replots first, because whether the points get a circle is settled as the chart is drawn
        // for the current range.
        chart->replot();
        return chart->deviationGraph()->scatterStyle().shape() == QCPScatterStyle::ssCircle;
    };
    QVERIFY(marked());
    Design longChain;
    // 999 positions over the width of the chart are too close together for separate marks.
    longChain.law = design::EqualSteps{999, 0.1L};
    m_window->form()->setDesign(longChain);
    QVERIFY(!marked());
    // About 20 positions now share the width, enough room for a mark on each.
    chart->xAxis->setRange(100, 120); // as the wheel zooms in
    QVERIFY(marked());
    chart->resetView();
    QVERIFY(!marked());
    // Just the marks depend on the zoom: the graph holds its 999 points throughout.
    QCOMPARE(chart->deviationGraph()->dataCount(), 999);
}

void DesignerWindowTest::exportWritesWhatTheReportToolWrites_data() {
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("csv");
    for (const char* design :
         {"default", "tolerance and load", "taps", "fine steps", "ladder", "relay"}) {
        QTest::addRow("%s, CSV", design) << design << true;
        QTest::addRow("%s, JSON", design) << design << false;
    }
}

void DesignerWindowTest::exportWritesWhatTheReportToolWrites() {
    QFETCH(QString, design);
    QFETCH(bool, csv);
    const Design shown = exportedDesign(design.toUtf8().constData());
    QSignalSpy complete(m_window.get(), &DesignerWindow::analysisShown);
    m_window->form()->setDesign(shown);
    // Waits only when figures are still to come. Without a tolerance the analysis is complete once
    // setDesign() returns, and waiting for another signal would run into the timeout.
    if (m_window->analysis().awaitsMatching()) {
        QVERIFY(complete.wait(20000));
    }
    QVERIFY(!m_window->analysis().awaitsMatching());
    const QString designPath = m_dir.filePath("exported.stepatt");
    // The report tool reads the design from this file, so both sides work from the same inputs,
    // seed and number of trials included.
    QVERIFY(m_window->saveTo(designPath));
    const QString path = m_dir.filePath(csv ? "exported.csv" : "exported.json");

    QVERIFY(m_window->exportTo(path, csv ? ExportFormat::Csv : ExportFormat::Json));
    const QByteArray exported = fileBytes(path);
    QCOMPARE(exported, toolOutput(designPath, csv ? "--csv" : "--json"));
    // One line per resistor below the header, the noise the table shows, the tolerance columns
    // with a tolerance.
    if (csv) {
        // The final line break is trimmed off, or the split would give one more, empty line and
        // the count below would be one too high.
        const QList<QByteArray> lines = exported.trimmed().split('\n');
        QCOMPARE(lines.size(), m_window->tableModel()->rowCount() + 1);
        QVERIFY2(lines.first().contains(",noise_uv"), lines.first().constData());
        // match_p95_db closes the header exactly when the design has a tolerance.
        QCOMPARE(lines.first().endsWith(",match_p95_db"), shown.tolerancePercent.has_value());
        QVERIFY(lines.first().startsWith(shown.kind == "relay" ? "code," : "position,") ||
                shown.kind == "series");
    }
}

void DesignerWindowTest::anExportThatCannotBeMadeIsReportedAndLeavesNoFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("says");
    QTest::newRow("a folder that does not exist") << "missing/export.csv"
                                                  << "missing/export.csv could not be written: ";
    QTest::newRow("the Monte Carlo still computing") << "early.csv"
                                                     << "still computing";
    QTest::newRow("an invalid input") << "invalid.csv"
                                      << "The design is not exported: ";
}

void DesignerWindowTest::anExportThatCannotBeMadeIsReportedAndLeavesNoFile() {
    QFETCH(QString, target);
    QFETCH(QString, says);
    // The expected text also selects how the failure is set up, so a changed wording in the rows
    // has to be changed here as well.
    if (says == "still computing") {
        // Ten million trials are still running when the export is asked for a moment later.
        m_window->form()->setDesign(toleranceDesign(10000000));
    }
    if (says.startsWith("The design")) {
        typeInto(m_window->form()->totalField(), "0");
    }
    const QString path = m_dir.filePath(target);
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    QVERIFY(!m_window->exportTo(path, ExportFormat::Csv));
    QCOMPARE(guard->seenDialogs().size(), 1);
    const QString message = guard->seenDialogs().first();
    QVERIFY2(message.startsWith("Export: "), qPrintable(message));
    QVERIFY2(message.contains(says), qPrintable(message));
    // Holds for the three cases: neither a refusal before writing nor a failed write may leave a
    // file at the target.
    QVERIFY(!QFile::exists(path));
}

// The input end's tap is at 0 dB; under a load its actual attenuation and deviation come out a
// few ulps below zero, which must not read as "-0.000", a gain the chain does not have.
void DesignerWindowTest::aDecibelThatRoundsToZeroShowsNoSign() {
    Design design;
    design.totalKohm = 10;
    design.series = "E96";
    design.loadOhm = 47000;
    m_window->form()->setDesign(design);
    // The last row is the input end, the tap at 0 dB where the tiny negative values arise.
    const int last = m_window->tableModel()->rowCount() - 1;
    QCOMPARE(cell(*m_window, last, Figure::Actual), QStringLiteral("0.000"));
    QCOMPARE(cell(*m_window, last, Figure::Deviation), QStringLiteral("0.000"));
    // Goes through the other rows as well, since a deviation can round to zero at other taps too.
    for (int row = 0; row <= last; ++row) {
        for (const Figure column : {Figure::Target, Figure::Actual, Figure::Deviation}) {
            QVERIFY2(cell(*m_window, row, column) != QStringLiteral("-0.000"),
                     qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(int(column))));
        }
    }
}

void DesignerWindowTest::anExportSaysWhyItCannotBeMadeBeforeAskingForAFile_data() {
    QTest::addColumn<QString>("says");
    QTest::newRow("the Monte Carlo still computing") << "still computing";
    QTest::newRow("an invalid input") << "The design is not exported: Total is 0";
}

void DesignerWindowTest::anExportSaysWhyItCannotBeMadeBeforeAskingForAFile() {
    QFETCH(QString, says);
    if (says == "still computing") {
        m_window->form()->setDesign(toleranceDesign(10000000));
    } else {
        typeInto(m_window->form()->totalField(), "0");
    }
    QList<QAction*> exports;
    for (QAction* action : m_window->findChildren<QAction*>()) {
        // The "&" marks the keyboard mnemonic and is part of the action's text, so it has to be in
        // the compared words.
        if (action->text().startsWith("Export &CSV") || action->text().startsWith("Export &JSON")) {
            exports << action;
        }
    }
    // Without this count, loops over an empty list would pass without checking anything.
    QCOMPARE(exports.size(), 2);
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    for (QAction* action : exports) {
        // The reason stands in the status tip of the disabled action, so the user reads it without
        // being asked for a file name first.
        QVERIFY(!action->isEnabled());
        QVERIFY2(action->statusTip().contains(says), qPrintable(action->statusTip()));
        action->trigger(); // no file dialog: the fixture fails the test on one
    }
    QVERIFY(guard->seenDialogs().isEmpty());
    // Once the design can be exported, the actions can again.
    m_window->form()->setDesign(Design{});
    // The actions follow the design without being asked: once it is valid and awaits no Monte
    // Carlo, they are enabled and the reason is gone.
    for (QAction* action : exports) {
        QVERIFY(action->isEnabled());
        QCOMPARE(action->statusTip(), QString());
    }
}

void DesignerWindowTest::theBillOfMaterialsIsExportedAsAnOrderList() {
    Design design = toleranceDesign(10000000); // the bill needs no Monte Carlo
    // 0.5 % also shows that the tolerance column keeps its decimals.
    design.tolerancePercent = 0.5L;
    m_window->form()->setDesign(design);
    const QString path = m_dir.filePath("order.csv");
    QVERIFY(m_window->exportBillTo(path));
    const QList<QByteArray> lines = fileBytes(path).split('\n');
    QCOMPARE(lines.first(),
             QByteArray(
                 "item,value,value_ohm,per_channel,for_2_channels,to_buy,series,tolerance_percent,"
                 "note"));
    QCOMPARE(lines.last(), QByteArray()); // the last line ended
    // One line per part of the bill the window shows, in its order, then the switch.
    const BillOfMaterialsModel& bill = *m_window->billModel();
    const int resistors = static_cast<int>(bill.bill().lines.size());
    // The resistor lines plus three: the header, the switch, and the empty piece after the last
    // line break.
    QCOMPARE(lines.size(), resistors + 3);
    int parts = 0;
    for (int row = 0; row < resistors; ++row) {
        // A plain split at the commas works for the resistor lines. The switch's description has a
        // comma inside quotes, so that line is compared by its beginning further down.
        const QList<QByteArray> cells = lines[row + 1].split(',');
        QCOMPARE(cells.size(), 9);
        QCOMPARE(cells[0], QByteArray("resistor"));
        QCOMPARE(QString::fromUtf8(cells[1]),
                 bill.index(row, BillOfMaterialsModel::Value).data().toString());
        QCOMPARE(cells[3].toInt(),
                 bill.index(row, BillOfMaterialsModel::PerChannel).data().toInt());
        // The list is for two channels, so the quantity doubles: 3 parts per channel make 6.
        QCOMPARE(cells[4].toInt(), 2 * cells[3].toInt());
        QCOMPARE(cells[5].toInt(), bill.index(row, BillOfMaterialsModel::ToBuy).data().toInt());
        QCOMPARE(cells[6], QByteArray("E96"));
        QCOMPARE(cells[7], QByteArray("0.5"));
        parts += cells[3].toInt();
    }
    // Equal resistors share a line with their number, so it is the sum over the lines, not the
    // count of lines, that has to give the 24 positions.
    QCOMPARE(parts, 24);
    // One switch with two poles serves both channels. The ohm and per-channel cells therefore stay
    // empty, and the quantity and the number to buy are 1.
    QVERIFY2(lines[resistors + 1].startsWith("switch,\"24 positions, 2 poles\",,,1,1,"),
             lines[resistors + 1].constData());
    QCOMPARE(parts, 24);
}

void DesignerWindowTest::aBillThatCannotBeWrittenIsReportedAndLeavesNoFile() {
    const QString path = m_dir.filePath("missing/order.csv");
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    QVERIFY(!m_window->exportBillTo(path));
    QCOMPARE(guard->seenDialogs().size(), 1);
    const QString message = guard->seenDialogs().first();
    QVERIFY2(message.startsWith("Export Bill of Materials: " + path + " could not be written: "),
             qPrintable(message));
    QVERIFY(!QFile::exists(path));
}

void DesignerWindowTest::partsThatCannotBeBoughtAreMarkedAndExplained_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QString>("says");
    Design coarse;
    // The lowest tap, at -11 dB, wants 28.2 kΩ of the 100 kΩ, and the nearest E6 value is 33 kΩ.
    // That is already more than the 31.6 kΩ wanted at position 2, which leaves no positive
    // resistor for that position.
    coarse.law = design::EqualSteps{12, 1};
    coarse.series = "E6";
    coarse.tolerancePercent = 1;
    coarse.trials = 1000;
    Design tiny;
    // A total of 1 Ω. Four taps 20 dB apart put the lowest at -60 dB, which asks for a resistor of
    // 1 mΩ; the others come to 9, 90 and 900 mΩ.
    tiny.totalKohm = 0.001L;
    tiny.law = design::EqualSteps{4, 20};
    tiny.series = "E3";
    QTest::newRow("a series too coarse, with a tolerance")
        << coarse << QList<int>{2} << "the series E6 is too coarse for these steps";
    QTest::newRow("a total too small")
        << tiny << QList<int>{1, 2, 3, 4} << "the total is too small for a law this deep";
}

void DesignerWindowTest::partsThatCannotBeBoughtAreMarkedAndExplained() {
    QFETCH(Design, design);
    QFETCH(QList<int>, positions);
    QFETCH(QString, says);
    m_window->form()->setDesign(design);
    const QString summary = summaryShown(*m_window);
    // The sentence changes to the plural with more than one position.
    QVERIFY2(summary.startsWith(positions.size() == 1 ? "Position " : "Positions "),
             qPrintable(summary));
    QVERIFY2(summary.contains(" cannot be bought: " + says), qPrintable(summary));
    QVERIFY2(summary.contains(" would help."), qPrintable(summary));
    // A Monte Carlo that cannot take the parts is not said to be computing, but why it is not.
    QVERIFY2(!summary.contains("computing"), qPrintable(summary));
    if (design.tolerancePercent) {
        QVERIFY2(summary.contains("the Monte Carlo cannot run: position 2 is not positive"),
                 qPrintable(summary));
        // "—" stands for a figure that will not come, unlike the "…" of a run still computing.
        QCOMPARE(cell(*m_window, 0, Figure::Match), QStringLiteral("—"));
    }

    const QAbstractItemModel& table = *m_window->tableView()->model();
    for (int row = 0; row < table.rowCount(); ++row) {
        const QModelIndex standard =
            table.index(row, m_window->tableModel()->columnOf(Figure::Standard));
        // Positions count from 1 and rows from 0. The mark, the tooltip and the background must
        // appear on the listed positions and be absent from the others.
        const bool unbuyable = positions.contains(row + 1);
        QCOMPARE(standard.data().toString().endsWith(DesignTableModel::kUnbuyableMark), unbuyable);
        QCOMPARE(standard.data(Qt::ToolTipRole).toString().startsWith("Cannot be bought: "),
                 unbuyable);
        QCOMPARE(standard.data(Qt::BackgroundRole).isValid(), unbuyable);
    }
    // The bill names why each of those values cannot be bought.
    const BillOfMaterialsModel& bill = *m_window->billModel();
    int marked = 0;
    for (int row = 0; row < bill.rowCount(); ++row) {
        const QString note = bill.index(row, BillOfMaterialsModel::Note).data().toString();
        marked += note.startsWith("cannot be bought: ") ? 1 : 0;
    }
    // At least one, not one per position, since a line of the bill can stand for several equal
    // parts.
    QVERIFY(marked >= 1);
    QVERIFY2(bill.caption().contains("cannot be bought"), qPrintable(bill.caption()));
}

// Supplies main() and runs the slots of the class. The class with Q_OBJECT is declared in this
// source and not in a header, so its meta-object code has to be included after it.
STEPATT_QTEST_MAIN(DesignerWindowTest)
#include "designer_window_test.moc"
