// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's matching as the builder works it in the window: Assign live once the list is
// complete and saying what is missing before, the assignment's tab and chart, the sheet exported
// as the report tool writes it and printed for the bench, a stale assignment neither exported
// nor printed, the window's undo taking matching steps back, and a list loaded over parts
// in the table replacing them or appended as the builder answers.
#include "tests/designer/file_bytes.h"
#include "tests/designer/matching_helpers.h"
#include "tests/designer/message_box_answer.h"
#include "tests/print/print_dialog_answer.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/pdf_text.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/charts/design_chart.h"
#include "ui/designer/charts/match_chart.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/matching/assignment_panel.h"
#include "ui/designer/matching/assignment_sheet_model.h"
#include "ui/designer/matching/matching_view.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/matching/measured_parts_panel.h"
#include "ui/designer/printing/assignment_printing.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <memory>

using namespace stepatt;
using design::Design;

namespace {

using test::fileBytes;
using test::writeFile;

// What stepatt-report writes for `arguments`; its message when it fails.
QByteArray toolOutput(const QStringList& arguments) {
    // The tool's path is compiled in through STEPATT_REPORT_TOOL.
    QProcess tool;
    tool.start(QStringLiteral(STEPATT_REPORT_TOOL), arguments);
    // A tool that does not start or takes over a minute fails the first condition. The exit code
    // means something only after a normal exit, so a crash is ruled out before it is read.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        // Returned in place of the output, so that comparing it with an exported sheet fails and
        // shows the tool's own message.
        return "stepatt-report failed: " + tool.readAllStandardError();
    }
    return tool.readAllStandardOutput();
}

// Looks through the actions directly in each menu of the menu bar, not those of submenus, and
// gives null when none has the text. Each entry of the menu bar has to open a menu.
QAction* menuAction(QMainWindow& window, const QString& text) {
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            // The ampersands marking the shortcut letters are left out, so callers give the text
            // as it is read. text() returns a copy, so the action keeps its own.
            if (action->text().remove('&') == text) {
                return action;
            }
        }
    }
    return nullptr;
}

} // namespace

// Works the matching through a real window, made new for each test and each data row by init() and
// taken down by cleanup(). A test starts with showBench(), as the parts are made from the analysis
// of the design loaded there; then it pastes or loads parts, assigns and looks at the panels,
// actions, files and pages that follow.
class MatchingWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void assignIsLiveOnceTheListIsComplete();
    void theSheetIsExportedAsTheReportToolWritesIt();
    void theSheetPrintsAsTheBenchPage();
    void aLabelIsShownAndWrittenHarmless();
    void aStaleAssignmentIsNeitherExportedNorPrinted();
    void theWindowsUndoTakesBackAPaste();
    void aBadPasteIsNamedInTheTab();
    void loadingOverPartsAsksToReplaceOrAppend_data();
    void loadingOverPartsAsksToReplaceOrAppend();

private:
    // Belongs to the window's document, so a reference taken from here must not outlive the test.
    MeasuredBatch& batch() const { return *m_window->document()->measuredBatch(); }
    MatchingView& matching() const { return *m_window->matching(); }
    void showBench();
    void assignSixOfEach();

    std::unique_ptr<DesignerWindow> m_window;
    // Kept for the whole run, unlike the window: several tests write bench.stepatt, sheet.csv and
    // sheet.pdf here, each writing its own before reading it.
    QTemporaryDir m_dir;
};

void MatchingWindowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Has to come before the first init(), which clears the designer's settings and would
    // otherwise reach those of the user.
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

void MatchingWindowTest::init() {
    // Cleared before the window is made, so that it starts with nothing the test before has left,
    // such as a session.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
    m_window = std::make_unique<DesignerWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// QtTest runs this after a failed test as well, so the next one begins without the window of the
// last.
void MatchingWindowTest::cleanup() {
    m_window->document()->load(Design{}, Design{}, QString()); // so that closing asks nothing
    m_window.reset();
}

void MatchingWindowTest::showBench() {
    // The spy is in place before the load, because the window may show an analysis while load() is
    // still running.
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    m_window->document()->load(test::benchDesign(), test::benchDesign(), QString());
    // The signal's argument tells whether the analysis shown is the one waited for; if the last
    // one said false, another has to come. load() must send the signal at least once before it
    // returns, as last() needs an entry.
    if (!shown.last().first().toBool()) {
        QVERIFY(shown.wait(20000));
    }
}

void MatchingWindowTest::assignSixOfEach() {
    // Six for each part of the design, so with two channels four of each are left as spares. The
    // bench must be shown first, for the parts are made from its network.
    QVERIFY(matching().pasteText(test::listText(test::batchFor(*m_window->document(), 6))));
    // Waits for the worker's result, so a caller can use currentAssignment() at once.
    QVERIFY(test::assignAndWait(batch()));
}

void MatchingWindowTest::assignIsLiveOnceTheListIsComplete() {
    showBench();
    QAction* assign = menuAction(*m_window, "Assign Measured Parts");
    // The menu holds the view's own action, so enabling it or changing its tip in one place does
    // so in both.
    QCOMPARE(assign, matching().assignAction());
    QVERIFY(!assign->isEnabled());
    QVERIFY(assign->statusTip().startsWith("No measured parts yet"));

    const std::vector<matching::MeasuredPart> parts = test::batchFor(*m_window->document(), 3);
    QVERIFY(matching().pasteText(test::listText({parts.begin(), parts.begin() + 40})));
    QVERIFY(!assign->isEnabled());
    // The first 13 parts have three each, the 14th one of the two it needs.
    const QString missing = "Too few parts, no assignment made: 210 Ω needs 1 more (2 for 2 "
                            "channels, 1 measured within the tolerance); 274 Ω needs 2 more (2 "
                            "for 2 channels, 0 measured within the tolerance); ";
    // Only the beginning is compared: the message goes on with the values after the 14th, which
    // have no parts at all yet.
    QVERIFY2(assign->statusTip().startsWith(missing), qPrintable(assign->statusTip()));
    QCOMPARE(matching().partsPanel()->assignStatus(), assign->statusTip());

    // A second paste is added below the first, so the two together are the whole list, three for
    // each part.
    QVERIFY(matching().pasteText(test::listText({parts.begin() + 40, parts.end()})));
    QVERIFY(assign->isEnabled());
    QCOMPARE(assign->statusTip(), QString());
    // Watched before the trigger, so that the result cannot arrive unseen.
    QSignalSpy arrived(&batch(), &MeasuredBatch::assignmentArrived);
    assign->trigger();
    QVERIFY(!assign->isEnabled()); // while the search runs
    QVERIFY(arrived.wait(20000));
    // Now for another reason: the assignment on show is that of these very parts, and there is
    // nothing to assign again.
    QVERIFY(!assign->isEnabled());
    // The assignment's tab, with the chart of the mismatch above it.
    QCOMPARE(m_window->resultTabs()->currentWidget(), matching().assignmentPanel());
    QVERIFY(matching().chart()->isVisible());
    QVERIFY(!m_window->chart()->isVisible());
    // Every position with a mismatch (one of 0 has no place on the logarithmic scale); the
    // matched bars read beside the random parts' line, the tallest well up the plot.
    MatchChart& chart = *matching().chart();
    // One entry for each position, from the same assignment the chart draws.
    const std::vector<matching::PositionMatch>& positions =
        batch().currentAssignment()->matching.positions;
    QCOMPARE(chart.matchedBars()->data()->size(),
             std::ranges::count_if(positions, [](const auto& p) { return p.mismatchDb > 0; }));
    // At least 23 of the 24 positions, so an empty chart cannot pass the count above, while one
    // position without a mismatch is allowed.
    QVERIFY(chart.matchedBars()->data()->size() >= 23);
    QVERIFY(chart.randomGraph()->data()->size() >= 23);
    QCOMPARE(chart.yAxis->scaleType(), QCPAxis::stLogarithmic);
    double tallest = 0;
    // The tallest bar is looked for in the data, since which position is worst depends on the
    // parts.
    for (const QCPBarsData& bar : *chart.matchedBars()->data()) {
        tallest = std::max(tallest, bar.value);
    }
    const QRect plot = chart.axisRect()->rect();
    // Pixels count downwards, so the bar's height is the plot's bottom less the pixel of its top.
    // In a plot 400 pixels high, the tallest bar has to rise more than 100.
    QVERIFY2(plot.bottom() - chart.yAxis->coordToPixel(tallest) > plot.height() / 4.0,
             qPrintable(QString::number(tallest)));
    for (const QCPGraphData& point : *chart.randomGraph()->data()) {
        // The random parts' line has its own values, so the axis has to take them in as well as
        // the bars.
        QVERIFY(chart.yAxis->range().contains(point.value));
    }
    // The sheet's rows, then the spares.
    QCOMPARE(matching().assignmentPanel()->model()->rowCount(),
             2 * (24 + 24) + int(batch().currentAssignment()->matching.spares.size()));
    // The figure after this depends on the parts; only the wording is fixed.
    QVERIFY(matching().assignmentPanel()->summary().startsWith(
        "Worst mismatch between the channels with these parts: "));
    QVERIFY(matching().assignmentPanel()->summary().contains("for random 1 % parts"));
    // Leaving the assignment's tab brings the design's own chart back above the results.
    m_window->resultTabs()->setCurrentIndex(0);
    QVERIFY(m_window->chart()->isVisible());
}

void MatchingWindowTest::theSheetIsExportedAsTheReportToolWritesIt() {
    showBench();
    const QString design = m_dir.filePath("bench.stepatt");
    // The tool reads the design from a file, so it is saved first and both work from the same
    // inputs.
    QVERIFY(m_window->saveTo(design));
    const QString list = m_dir.filePath("batch.csv");
    QVERIFY(writeFile(list, test::listText(test::batchFor(*m_window->document(), 3)).toUtf8()));
    // Loaded from the file the tool is given, not pasted, so labels and line numbers come from the
    // same source.
    QVERIFY(matching().loadFile(list));
    QVERIFY(test::assignAndWait(batch()));
    const QString sheet = m_dir.filePath("sheet.csv");
    QVERIFY(matching().exportSheetTo(sheet));
    const QByteArray exported = fileBytes(sheet);
    // Checked by itself, so that the sheet is known to hold its heading line before it is compared
    // with the tool's output.
    QVERIFY(
        exported.startsWith("position,channel,role,nominal_ohm,label,line,measured_ohm,level_db,"));
    // The tool makes its own assignment from the two files, so equal bytes mean the same parts in
    // the same places as well as the same layout.
    QCOMPARE(exported, toolOutput({"--design", design, "--measured", list, "--csv"}));
}

void MatchingWindowTest::theSheetPrintsAsTheBenchPage() {
    showBench();
    assignSixOfEach();
    const QString pdf = m_dir.filePath("sheet.pdf");
    // An empty string means exported; otherwise it says what went wrong.
    QCOMPARE(matching().printing()->exportPdfTo(pdf), QString());
    const QList<QStringList> pages = test::pdfPages(pdf);
    // Checked before first(), which needs a page.
    QVERIFY(!pages.isEmpty());
    QCOMPARE(pages.first().first(), QStringLiteral("Assignment sheet"));
    // The sheet may run over several pages, so the lines of all of them are put in one list.
    QStringList lines;
    for (const QStringList& page : pages) {
        lines += page;
    }
    const QString all = lines.join('\n');
    QVERIFY(
        all.contains("Inputs: 10 kΩ, 24 positions, 2 dB per step, E96, load 47 kΩ, 1 % tolerance"));
    QVERIFY(all.contains("Worst mismatch between the channels with these parts"));
    // Every part's line with its label, the positions in order from 1 to 24.
    const AssignmentSheetModel& sheet = *matching().assignmentPanel()->model();
    const MadeAssignment& made = *batch().currentAssignment();
    // These are indices into the assignment's own copy of the parts, not labels or line numbers.
    for (const std::size_t index : made.matching.assignment.measured) {
        QVERIFY2(all.contains(QString::fromStdString(made.parts[index].label)),
                 made.parts[index].label.c_str());
    }
    // The last position seen, 0 before the first row.
    int last = 0;
    for (const QString& line : lines) {
        const QString first = line.section(' ', 0, 0);
        bool number = false;
        const int position = first.toInt(&number);
        // Taken as a row of the sheet if the first word is a number and the third starts with R;
        // headings, inputs and spares are passed over.
        if (number && line.section(' ', 2, 2).startsWith('R')) {
            // Not strictly greater, since a position has a line for each of its parts in each
            // channel.
            QVERIFY2(position >= last, qPrintable(line));
            last = position;
        }
    }
    // The rows ran on to the last position; had no line been taken for a row, this would still be
    // 0.
    QCOMPARE(last, 24);
    QVERIFY(sheet.rowCount() > 0);
    // The spares listed after the sheet, each with its label and its line in the list.
    QVERIFY(!made.matching.spares.empty());
    for (const std::size_t index : made.matching.spares) {
        const matching::MeasuredPart& spare = made.parts[index];
        const QString label = QString::fromStdString(spare.label);
        QVERIFY2(std::ranges::any_of(lines,
                                     [&](const QString& line) {
                                         return line.startsWith(QStringLiteral("spare ")) &&
                                                line.contains(' ' + label + ' ' +
                                                              QString::number(spare.line) + ' ');
                                     }),
                 qPrintable(label));
    }

    // Through the print dialog, to a PDF file.
    AssignmentPrinting& printing = *matching().printing();
    // Connected before print(), which does not return until the dialog is closed; the slot accepts
    // it from within.
    QObject::connect(&printing, &AssignmentPrinting::printDialogAboutToOpen, this,
                     test::acceptOnceShown);
    // Output goes to a PDF file in the test's folder, so no printer is needed and the page can be
    // read back.
    printing.printer().setOutputFormat(QPrinter::PdfFormat);
    printing.printer().setOutputFileName(m_dir.filePath("printed.pdf"));
    // Announces the one dialog that print() will open.
    test::ModalDialogGuard::instance()->expectModalDialogs(1);
    QVERIFY(printing.print());
    QCOMPARE(test::pdfPages(m_dir.filePath("printed.pdf")).first().first(),
             QStringLiteral("Assignment sheet"));
}

// A label that a spreadsheet would run or a terminal act on: escaped in the sheet, on paper and
// in the exported CSV, which is still the report tool's.
void MatchingWindowTest::aLabelIsShownAndWrittenHarmless() {
    showBench();
    const QString design = m_dir.filePath("bench.stepatt");
    QVERIFY(m_window->saveTo(design));
    // Two for each part with two channels: every part is used, so the labels set below are in the
    // sheet whichever way the parts are assigned.
    std::vector<matching::MeasuredPart> parts = test::batchFor(*m_window->document(), 2);
    // Each label with the text the window and the page should show for it. The first is shown as
    // typed, the other two with their control character written out. The literals are split
    // because a hex escape takes in every hex digit that follows: the 2 after \x9B and the cba
    // after \xAE would become part of it.
    const std::vector<std::pair<std::string, QString>> labels = {{"=1+1", "=1+1"},
                                                                 {"\xC2\x9B"
                                                                  "2J",
                                                                  "\\u009b2J"},
                                                                 {"a\xE2\x80\xAE"
                                                                  "cba",
                                                                  "a\\u202ecba"}};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        parts[i].label = labels[i].first;
    }
    const QString list = m_dir.filePath("labels.csv");
    QVERIFY(writeFile(list, test::listText(parts).toUtf8()));
    QVERIFY(matching().loadFile(list));
    QVERIFY(test::assignAndWait(batch()));
    const AssignmentSheetModel& sheet = *matching().assignmentPanel()->model();
    QStringList shown;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        // Read through the model's index, as the table reads it.
        shown += sheet.index(row, AssignmentSheetModel::Label).data().toString();
    }
    const QString pdf = m_dir.filePath("sheet.pdf");
    QCOMPARE(matching().printing()->exportPdfTo(pdf), QString());
    QStringList printed;
    for (const QStringList& page : test::pdfPages(pdf)) {
        printed += page;
    }
    // Looked for anywhere in the sheet and in the print, since the matching decides which row a
    // part lands in.
    for (const auto& [label, escaped] : labels) {
        QVERIFY2(shown.contains(escaped), qPrintable(escaped));
        QVERIFY2(printed.join('\n').contains(escaped), qPrintable(escaped));
    }
    const QString exported = m_dir.filePath("sheet.csv");
    QVERIFY(matching().exportSheetTo(exported));
    const QByteArray csv = fileBytes(exported);
    // In the CSV alone the formula gets an apostrophe in front, which makes a spreadsheet take it
    // as text.
    QVERIFY(csv.contains(",'=1+1,"));
    QVERIFY(csv.contains(",a\\u202ecba,"));
    // The character's raw bytes must not be there beside the escaped form either.
    QVERIFY(!csv.contains("\xE2\x80\xAE"));
    QCOMPARE(csv, toolOutput({"--design", design, "--measured", list, "--csv"}));
}

void MatchingWindowTest::aStaleAssignmentIsNeitherExportedNorPrinted() {
    showBench();
    assignSixOfEach();
    QVERIFY(matching().exportSheetAction()->isEnabled());
    QVERIFY(matching().printSheetAction()->isEnabled());
    Design longer = test::benchDesign();
    // Only the number of trials changes, from 1000 to 2000. The parts fit as before, but the
    // design is no longer the one the assignment was made for.
    longer.trials = 2000;
    m_window->document()->edit(longer, "Trials");
    const QString stale = "Stale: the design changed since the assignment was made; assign again";
    QCOMPARE(matching().assignmentPanel()->staleNote(), stale);
    // Both actions give the same reason as the panel, in the status tip.
    for (QAction* action : {matching().exportSheetAction(), matching().printSheetAction()}) {
        QVERIFY(!action->isEnabled());
        QCOMPARE(action->statusTip(), stale);
    }
    // Asked directly, past the disabled action, the export still refuses with the same reason, and
    // no file is made.
    QCOMPARE(matching().printing()->exportPdfTo(m_dir.filePath("stale.pdf")), stale);
    QVERIFY(!QFile::exists(m_dir.filePath("stale.pdf")));
    // The parts fit the new design as well: Assign is live again.
    QVERIFY(matching().assignAction()->isEnabled());
    // With the old design back the assignment is current again without a new search.
    m_window->document()->undoStack()->undo();
    QVERIFY(matching().exportSheetAction()->isEnabled());
    QVERIFY(matching().assignmentPanel()->staleNote().isEmpty());
}

void MatchingWindowTest::theWindowsUndoTakesBackAPaste() {
    showBench();
    QVERIFY(!m_window->isModified());
    QVERIFY(matching().pasteText("49.9,49.93,a\n"));
    QVERIFY(m_window->isModified());
    // The menu's text carries the name of the step, so finding the action also shows that the
    // paste is the step on top.
    QAction* undo = menuAction(*m_window, "Undo Paste Measured Parts");
    QVERIFY(undo != nullptr);
    undo->trigger();
    QVERIFY(batch().parts().empty());
    // Undone to the point where it was loaded, the document has nothing left to save.
    QVERIFY(!m_window->isModified());
}

void MatchingWindowTest::aBadPasteIsNamedInTheTab() {
    showBench();
    // The first line is good and the second is not; the paste is refused whole, so the good part
    // is not taken either.
    QVERIFY(!matching().pasteText("49.9,49.93\n49.9,x\n"));
    QCOMPARE(matching().partsPanel()->problem(),
             "Nothing pasted: line 2: the measured value \"x\" is not a resistance (470, 4.7k, "
             "4k7, 1M)");
    QVERIFY(batch().parts().empty());
}

void MatchingWindowTest::loadingOverPartsAsksToReplaceOrAppend_data() {
    // The cases are the three answers over typed parts, and an empty table, where there is nothing
    // to lose and so nothing to ask.
    QTest::addColumn<int>("typed");          // parts in the table before the load
    QTest::addColumn<int>("answer");         // the message box's button; NoButton: no box
    QTest::addColumn<bool>("loaded");        // what loadFile() returns
    QTest::addColumn<QStringList>("labels"); // of the parts afterwards
    const QStringList file{"file 1", "file 2"};
    QTest::newRow("an empty table: loaded, nothing asked")
        << 0 << int(QMessageBox::NoButton) << true << file;
    QTest::newRow("appended below the typed parts")
        << 2 << int(QMessageBox::Yes) << true
        << QStringList{"typed 1", "typed 2", "file 1", "file 2"};
    QTest::newRow("the typed parts replaced") << 2 << int(QMessageBox::Discard) << true << file;
    QTest::newRow("cancelled: the typed parts stay")
        << 1 << int(QMessageBox::Cancel) << false << QStringList{"typed 1"};
}

void MatchingWindowTest::loadingOverPartsAsksToReplaceOrAppend() {
    QFETCH(int, typed);
    QFETCH(int, answer);
    QFETCH(bool, loaded);
    QFETCH(QStringList, labels);
    showBench();
    for (int i = 1; i <= typed; ++i) {
        // Added to the batch directly, as typed parts are, each one an undo step of its own.
        QVERIFY(batch().addPart({49.9L, 49.93L, "typed " + std::to_string(i), 0}));
    }
    const QString list = m_dir.filePath("load.csv");
    QVERIFY(writeFile(list, "49.9,49.91,file 1\n13.3,13.31,file 2\n"));
    std::unique_ptr<test::MessageBoxAnswer> box;
    // The answer has to be ready before loadFile(), which waits inside the message box. In the row
    // without a box nothing is announced.
    if (answer != QMessageBox::NoButton) {
        test::ModalDialogGuard::instance()->expectModalDialogs(1);
        box = std::make_unique<test::MessageBoxAnswer>(QMessageBox::StandardButton(answer));
    }
    QCOMPARE(matching().loadFile(list), loaded);
    if (box) {
        // The question was really asked; the right list alone would not show that.
        QVERIFY(box->answered());
    }
    QStringList after;
    for (const matching::MeasuredPart& part : batch().parts()) {
        after << QString::fromStdString(part.label);
    }
    // The order counts too: appended parts come after the typed ones.
    QCOMPARE(after, labels);
    // One undo step takes the load back whole.
    if (loaded && typed > 0) {
        // After appending, four parts go back to two. A cancelled load has no step of its own, so
        // an undo there would take back a typed part instead.
        m_window->document()->undoStack()->undo();
        QCOMPARE(int(batch().parts().size()), typed);
    }
}

STEPATT_QTEST_MAIN(MatchingWindowTest)
#include "matching_window_test.moc"
