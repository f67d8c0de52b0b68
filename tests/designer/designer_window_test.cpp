// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_file.h"
#include "calc/tolerance_analysis.h"
#include "tests/designer/message_box_answer.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/bill_of_materials_model.h"
#include "ui/designer/design_chart.h"
#include "ui/designer/design_form.h"
#include "ui/designer/design_table_model.h"
#include "ui/designer/designer_settings.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/stepped_field.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <unistd.h>

using namespace stepatt;
using design::Design;

namespace {

void typeInto(SteppedField* field, const QString& text) {
    field->editor()->selectAll();
    field->editor()->insert(text);
}

QString cell(const DesignerWindow& window, int row, int column) {
    const QAbstractItemModel* model = window.tableView()->model();
    return model->index(row, column).data().toString();
}

Design toleranceDesign(std::int64_t trials) {
    Design design;
    design.series = "E96";
    design.tolerancePercent = 1;
    design.trials = trials;
    return design;
}

Design exportedDesign(const char* name) {
    const QByteArray which(name);
    Design design;
    if (which == "tolerance and load") {
        design = toleranceDesign(2000);
        design.totalKohm = 47;
        design.loadOhm = 10000;
        design.seed = 99;
    } else if (which == "taps") {
        design.law = design::TapList{{0, 1, 2, 4, 6, 10, 20, 40}};
        design.series = "E12";
    } else if (which == "fine steps") {
        design.law = design::EqualSteps{41, 0.75L};
        design.totalKohm = 250;
    }
    return design;
}

// What stepatt-report writes for the design file at `path` with `option`: --csv or --json.
QByteArray toolOutput(const QString& path, const QString& option) {
    QProcess tool;
    tool.start(QStringLiteral(STEPATT_REPORT_TOOL), {"--design", path, option});
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return "stepatt-report failed: " + tool.readAllStandardError();
    }
    return tool.readAllStandardOutput();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not readable)");
}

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
    void initTestCase();
    void init();
    void cleanup();

    void showsTheDefaultDesign();
    void anInputChangeRecomputesTableChartAndBill();
    void anInvalidInputKeepsTheLastValidResult();
    void theMonteCarloComesInAndANewerInputCancelsTheOlder();
    void saveThenOpenGivesTheSameDesign();
    void brokenFilesAreRefusedAndTheDesignStays_data();
    void brokenFilesAreRefusedAndTheDesignStays();
    void aTargetThatCannotBeWrittenIsReported();
    void recentFilesListTheLastOpenedFirst();
    void theLastDesignComesBackAtTheNextStart();
    void closingAsksAboutUnsavedChanges();
    void discardingRevertsToTheSavedDesign();
    void copyPutsTheTableOnTheClipboardAsShown();
    void theChartMarksThePositionsWhereTheyCanBeToldApart();
    void exportWritesWhatTheReportToolWrites_data();
    void exportWritesWhatTheReportToolWrites();
    void anExportThatCannotBeMadeIsReportedAndLeavesNoFile_data();
    void anExportThatCannotBeMadeIsReportedAndLeavesNoFile();
    void aDecibelThatRoundsToZeroShowsNoSign();

private:
    std::unique_ptr<DesignerWindow> m_window;
    QTemporaryDir m_dir;
};

void DesignerWindowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true); // the settings go to a test folder
    QVERIFY(m_dir.isValid());
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

void DesignerWindowTest::init() {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
    m_window = std::make_unique<DesignerWindow>();
    m_window->show();
}

void DesignerWindowTest::cleanup() {
    if (m_window) {
        m_window->form()->setDesign(Design{}); // so that closing asks nothing
        m_window.reset();
    }
}

void DesignerWindowTest::showsTheDefaultDesign() {
    QCOMPARE(m_window->tableModel()->rowCount(), 24);
    QCOMPARE(m_window->tableModel()->columnCount(),
             int(DesignTableModel::kColumnsWithoutTolerance));
    // Position 1 at the ground end: 100 kΩ in 23 steps of 2 dB, E24.
    QCOMPARE(cell(*m_window, 0, DesignTableModel::Position), QStringLiteral("1"));
    QCOMPARE(cell(*m_window, 0, DesignTableModel::Standard), QStringLiteral("510 Ω"));
    QCOMPARE(cell(*m_window, 0, DesignTableModel::Target), QStringLiteral("-46.000"));
    QCOMPARE(cell(*m_window, 23, DesignTableModel::Target), QStringLiteral("0.000"));
    QCOMPARE(m_window->chart()->deviationGraph()->dataCount(), 24);
    QVERIFY(m_window->summaryLabel()->text().startsWith("Largest resistor error"));
    QVERIFY(!m_window->isModified());
    QVERIFY(m_window->windowTitle().startsWith("Untitled"));
}

void DesignerWindowTest::anInputChangeRecomputesTableChartAndBill() {
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    typeInto(m_window->form()->positionsField(), "12");
    QCOMPARE(shown.size(), 1);
    QCOMPARE(m_window->tableModel()->rowCount(), 12);
    QCOMPARE(m_window->chart()->deviationGraph()->dataCount(), 12);
    QCOMPARE(m_window->billModel()->bill().partsPerChannel, 12);
    QCOMPARE(cell(*m_window, 0, DesignTableModel::Target), QStringLiteral("-22.000"));

    m_window->form()->seriesBox()->setCurrentText("E96");
    QCOMPARE(m_window->analysis().design.series, std::string("E96"));
    QVERIFY(m_window->billModel()->caption().startsWith("E96"));
    QVERIFY(m_window->isModified());
    QVERIFY(m_window->isWindowModified());
}

void DesignerWindowTest::anInvalidInputKeepsTheLastValidResult() {
    typeInto(m_window->form()->positionsField(), "12");
    const QString before = m_window->tableText();
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    typeInto(m_window->form()->positionsField(), "1");
    typeInto(m_window->form()->totalField(), "0");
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
    m_window->form()->setDesign(toleranceDesign(1000));
    QCOMPARE(m_window->tableModel()->columnCount(), int(DesignTableModel::kColumnsWithTolerance));
    QCOMPARE(cell(*m_window, 0, DesignTableModel::Match), QStringLiteral("…"));
    QVERIFY(m_window->summaryLabel()->text().contains("computing"));
    QVERIFY(shown.wait(20000));
    QCOMPARE(shown.last().first().toBool(), true);
    QCOMPARE(m_window->analysis().design.trials, 1000);

    // The figures are those of the analysis on one thread, for the design on screen.
    const design::DesignAnalysis& analysis = m_window->analysis();
    const ToleranceAnalysis expected = analyseTolerance(
        analysis.standardOhm(), std::nullopt, *design::toleranceSettings(analysis.design));
    long double worst = 0;
    for (const design::PositionRow& row : analysis.rows) {
        QVERIFY(row.matching);
        const TapTolerance& tap = expected.taps[static_cast<std::size_t>(row.step)];
        QCOMPARE(row.matching->matchP95Db, tap.matchP95Db);
        QCOMPARE(row.matching->spreadP95Db, tap.spreadP95Db);
        worst = std::max(worst, tap.matchP95Db);
    }
    QCOMPARE(*analysis.summary.worstMatchDb, worst);
    QVERIFY(m_window->chart()->matchLowGraph()->dataCount() == 24);
    QVERIFY(m_window->summaryLabel()->text().contains("worst channel match"));
    // Nothing of the cancelled run arrives later.
    QTest::qWait(50);
    QCOMPARE(m_window->analysis().design.trials, 1000);
}

void DesignerWindowTest::saveThenOpenGivesTheSameDesign() {
    Design design = toleranceDesign(2000);
    design.totalKohm = 47;
    design.seed = 12345;
    m_window->form()->setDesign(design);
    const QString path = m_dir.filePath("round-trip.stepatt");
    QVERIFY(m_window->saveTo(path));
    QVERIFY(!m_window->isModified());
    QCOMPARE(m_window->filePath(), path);
    QVERIFY(m_window->windowTitle().startsWith("round-trip.stepatt"));

    DesignerWindow other;
    QVERIFY(other.openFile(path));
    QCOMPARE(*other.form()->design(), design);
    QCOMPARE(other.filePath(), path);
    QVERIFY(!other.isModified());
    other.form()->setDesign(Design{});
    other.openFile(path); // not modified from its file again, so closing asks nothing
}

void DesignerWindowTest::brokenFilesAreRefusedAndTheDesignStays_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    const QByteArray valid = QByteArray::fromStdString(design::designToText(Design{}));
    QTest::newRow("empty") << QByteArray() << "the file is empty";
    QTest::newRow("truncated") << valid.left(valid.size() / 2) << "not valid JSON at line";
    QTest::newRow("not JSON") << QByteArray("total_kohm = 100\n")
                              << "not valid JSON at line 1, column 2";
    QTest::newRow("another format")
        << QByteArray(valid).replace("stepatt-design", "kicad-schematic")
        << "format is \"kicad-schematic\"";
    QTest::newRow("a future version")
        << QByteArray(valid).replace("\"version\": 1", "\"version\": 2") << "version 2";
    QTest::newRow("a missing field")
        << QByteArray(valid).replace("\"series\"", "\"serie\"") << "missing field series";
    QTest::newRow("out of range") << QByteArray(valid).replace("\"total_kohm\": 100",
                                                               "\"total_kohm\": 0")
                                  << "total_kohm is 0";
    QTest::newRow("10 MB of garbage")
        << QByteArray(10 * 1024 * 1024, '\x9c') << "the file is 10485760 bytes";
}

void DesignerWindowTest::brokenFilesAreRefusedAndTheDesignStays() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    Design shown;
    shown.totalKohm = 22;
    m_window->form()->setDesign(shown);
    QVERIFY(m_window->saveTo(m_dir.filePath("current.stepatt")));
    const QString tableBefore = m_window->tableText();
    const QString path = writeFile(m_dir, "broken.stepatt", bytes);
    QVERIFY(!path.isEmpty());

    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    QVERIFY(!m_window->openFile(path));
    QCOMPARE(guard->seenDialogs().size(), 1);
    const QString message = guard->seenDialogs().first();
    // One message from the loader, naming the file and what is wrong in it.
    QVERIFY2(message.startsWith("Open Design: " + path + ": "), qPrintable(message));
    QVERIFY2(message.contains(says), qPrintable(message));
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
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) |
                                                        QFile::ExeOther | QFile::ReadOther));
    }
    if (root) {
        QVERIFY(seteuid(65534) == 0);
    }
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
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
    QVERIFY(m_window->filePath().isEmpty());
}

void DesignerWindowTest::recentFilesListTheLastOpenedFirst() {
    const QString first = m_dir.filePath("first.stepatt");
    const QString second = m_dir.filePath("second.stepatt");
    QVERIFY(m_window->saveTo(first));
    QVERIFY(m_window->saveTo(second));
    QVERIFY(m_window->openFile(first));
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
    QVERIFY(m_window->close());
    m_window.reset();

    DesignerWindow next;
    QCOMPARE(next.filePath(), path);
    QVERIFY(next.form()->design());
    QCOMPARE(*next.form()->design(), design);
    QVERIFY(!next.isModified());
    QCOMPARE(next.tableModel()->rowCount(), 4);
}

void DesignerWindowTest::closingAsksAboutUnsavedChanges() {
    typeInto(m_window->form()->totalField(), "47");
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1); // the fixture cancels it
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QCOMPARE(guard->seenDialogs().size(), 1);
    QVERIFY(guard->seenDialogs().first().startsWith("Unsaved Changes: "));
    QCOMPARE(m_window->form()->design()->totalKohm, 47.0L);
}

void DesignerWindowTest::discardingRevertsToTheSavedDesign() {
    typeInto(m_window->form()->totalField(), "47");
    test::ModalDialogGuard::instance()->expectModalDialogs(1);
    test::MessageBoxAnswer answer(QMessageBox::Discard);
    QVERIFY(m_window->close());
    QVERIFY(answer.answered());
    m_window.reset();
    DesignerWindow next;
    QCOMPARE(*next.form()->design(), Design{});
}

void DesignerWindowTest::copyPutsTheTableOnTheClipboardAsShown() {
    m_window->tableView()->sortByColumn(DesignTableModel::Position, Qt::DescendingOrder);
    const QList<QAction*> actions = m_window->findChildren<QAction*>();
    QAction* copy = nullptr;
    for (QAction* action : actions) {
        if (action->shortcut() == QKeySequence(QKeySequence::Copy)) {
            copy = action;
        }
    }
    QVERIFY(copy);
    copy->trigger();
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 25);
    QCOMPARE(lines.first().split('\t').first(), QStringLiteral("Position"));
    QCOMPARE(lines.first().split('\t').size(), int(DesignTableModel::kColumnsWithoutTolerance));
    // The order the view shows: the input end first now.
    QCOMPARE(lines[1].split('\t').first(), QStringLiteral("24"));
    QCOMPARE(lines[24].split('\t')[DesignTableModel::Standard], QStringLiteral("510 Ω"));
}

void DesignerWindowTest::theChartMarksThePositionsWhereTheyCanBeToldApart() {
    DesignChart* chart = m_window->chart();
    const auto marked = [chart] {
        chart->replot();
        return chart->deviationGraph()->scatterStyle().shape() == QCPScatterStyle::ssCircle;
    };
    QVERIFY(marked());
    Design longChain;
    longChain.law = design::EqualSteps{999, 0.1L};
    m_window->form()->setDesign(longChain);
    QVERIFY(!marked());
    chart->xAxis->setRange(100, 120); // as the wheel zooms in
    QVERIFY(marked());
    chart->resetView();
    QVERIFY(!marked());
    QCOMPARE(chart->deviationGraph()->dataCount(), 999);
}

void DesignerWindowTest::exportWritesWhatTheReportToolWrites_data() {
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("csv");
    for (const char* design : {"default", "tolerance and load", "taps", "fine steps"}) {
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
    if (m_window->analysis().awaitsMatching()) {
        QVERIFY(complete.wait(20000));
    }
    QVERIFY(!m_window->analysis().awaitsMatching());
    const QString designPath = m_dir.filePath("exported.stepatt");
    QVERIFY(m_window->saveTo(designPath));
    const QString path = m_dir.filePath(csv ? "exported.csv" : "exported.json");

    QVERIFY(m_window->exportTo(path, csv ? ExportFormat::Csv : ExportFormat::Json));
    const QByteArray exported = readAll(path);
    QCOMPARE(exported, toolOutput(designPath, csv ? "--csv" : "--json"));
    // One line per resistor below the header, the tolerance columns with a tolerance.
    if (csv) {
        const QList<QByteArray> lines = exported.trimmed().split('\n');
        QCOMPARE(lines.size(), m_window->tableModel()->rowCount() + 1);
        QCOMPARE(lines.first().endsWith(",match_p95_db"), shown.tolerancePercent.has_value());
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
    if (says == "still computing") {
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
    const int last = m_window->tableModel()->rowCount() - 1;
    QCOMPARE(cell(*m_window, last, DesignTableModel::Actual), QStringLiteral("0.000"));
    QCOMPARE(cell(*m_window, last, DesignTableModel::Deviation), QStringLiteral("0.000"));
    for (int row = 0; row <= last; ++row) {
        for (int column :
             {DesignTableModel::Target, DesignTableModel::Actual, DesignTableModel::Deviation}) {
            QVERIFY2(cell(*m_window, row, column) != QStringLiteral("-0.000"),
                     qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(column)));
        }
    }
}

STEPATT_QTEST_MAIN(DesignerWindowTest)
#include "designer_window_test.moc"
