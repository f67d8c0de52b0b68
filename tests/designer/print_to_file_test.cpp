// SPDX-License-Identifier: GPL-3.0-or-later
// Print… and Print Assignment Sheet… with the print dialog's "Print to File (PDF)": the file
// replaced whole, and on a full disk the old file kept and the reason said. The full disk is a
// real small tmpfs where the test may mount one, or, run with the full-disk library preloaded
// (its own ctest entry), the folder that STEPATT_FULL_FOLDER names, where every write fails.
#include "tests/designer/file_bytes.h"
#include "tests/designer/matching_helpers.h"
#include "tests/print/print_dialog_answer.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/pdf_text.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/matching/matching_view.h"
#include "ui/designer/printing/assignment_printing.h"
#include "ui/designer/printing/design_printing.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sched.h>
#include <sys/mount.h>

using namespace stepatt;
using design::Design;

namespace {

using test::fileBytes;
using test::writeFile;

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

const QByteArray kOldFile = "%PDF-1.4 the old printout, kept whole\n";

} // namespace

class PrintToFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replacesTheFileWhole_data();
    void replacesTheFileWhole();
    void aFullDiskKeepsTheOldFileAndSaysSo_data();
    void aFullDiskKeepsTheOldFileAndSaysSo();

private:
    void addActions();
    void showAssignedBench();
    bool printTo(const QString& action, const QString& path);
    QString fullDiskHolding(const QString& name);

    std::unique_ptr<DesignerWindow> m_window;
    QTemporaryDir m_dir;
    QString m_mounted; // the tmpfs of the test's own, while mounted
};

void PrintToFileTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

void PrintToFileTest::init() {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
    m_window = std::make_unique<DesignerWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    showAssignedBench();
}

void PrintToFileTest::cleanup() {
    m_window->document()->load(Design{}, Design{}, QString()); // so that closing asks nothing
    m_window.reset();
    if (!m_mounted.isEmpty()) {
        ::umount(QFile::encodeName(m_mounted).constData());
        m_mounted.clear();
    }
}

void PrintToFileTest::showAssignedBench() {
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    m_window->document()->load(test::benchDesign(), test::benchDesign(), QString());
    if (!shown.last().first().toBool()) {
        QVERIFY(shown.wait(20000));
    }
    QVERIFY(
        m_window->matching()->pasteText(test::listText(test::batchFor(*m_window->document(), 3))));
    QVERIFY(test::assignAndWait(*m_window->document()->measuredBatch()));
}

void PrintToFileTest::addActions() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("Print…") << "design"
                            << "Print Design"
                            << "Stepped attenuator design";
    QTest::newRow("Print Assignment Sheet…") << "sheet"
                                             << "Print Assignment Sheet"
                                             << "Assignment sheet";
}

// Prints through the dialog of `action`, answered with OK, to a PDF file at `path`.
bool PrintToFileTest::printTo(const QString& action, const QString& path) {
    const auto answer = [](QPrinter& printer, const QString& file) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        test::ModalDialogGuard::instance()->expectModalDialogs(1);
    };
    if (action == "design") {
        DesignPrinting& printing = *m_window->printing();
        answer(printing.printer(), path);
        const QMetaObject::Connection accepting = QObject::connect(
            &printing, &DesignPrinting::printDialogAboutToOpen, this, test::acceptOnceShown);
        const bool printed = printing.print();
        QObject::disconnect(accepting);
        return printed;
    }
    AssignmentPrinting& printing = *m_window->matching()->printing();
    answer(printing.printer(), path);
    const QMetaObject::Connection accepting = QObject::connect(
        &printing, &AssignmentPrinting::printDialogAboutToOpen, this, test::acceptOnceShown);
    const bool printed = printing.print();
    QObject::disconnect(accepting);
    return printed;
}

void PrintToFileTest::replacesTheFileWhole_data() {
    addActions();
}

void PrintToFileTest::replacesTheFileWhole() {
    QFETCH(QString, action);
    QFETCH(QString, firstLine);
    QTemporaryDir folder;
    const QString target = folder.filePath("printed.pdf");
    QVERIFY(writeFile(target, kOldFile));
    QVERIFY(printTo(action, target));
    const QList<QStringList> pages = test::pdfPages(target);
    QVERIFY(!pages.isEmpty());
    QCOMPARE(pages.first().first(), firstLine);
    QCOMPARE(namesIn(folder.path()), QStringList{"printed.pdf"});
}

void PrintToFileTest::aFullDiskKeepsTheOldFileAndSaysSo_data() {
    addActions();
}

// A folder on a full disk holding kOldFile as `name`; empty when the test can make none.
QString PrintToFileTest::fullDiskHolding(const QString& name) {
    if (const QString full = qEnvironmentVariable("STEPATT_FULL_FOLDER"); !full.isEmpty()) {
        // Every write there fails: the old file is written beside it and moved in.
        QDir().mkpath(full);
        QFile::remove(QDir(full).filePath(name));
        const QString beside = full + ".old";
        if (!writeFile(beside, kOldFile) || !QFile::rename(beside, QDir(full).filePath(name))) {
            return {};
        }
        return full;
    }
    // Mounted where only this test process sees it; needs the right to mount, which root has.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        qInfo("no right to mount a file system of the test's own: %s", std::strerror(errno));
        return {};
    }
    const QString disk = m_dir.filePath("disk");
    QDir().mkpath(disk);
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0) {
        return {};
    }
    m_mounted = disk;
    writeFile(QDir(disk).filePath(name), kOldFile);
    writeFile(QDir(disk).filePath("filler"), QByteArray(64 * 1024, 'f')); // as far as it goes
    return disk;
}

void PrintToFileTest::aFullDiskKeepsTheOldFileAndSaysSo() {
    QFETCH(QString, action);
    QFETCH(QString, title);
    const QString disk = fullDiskHolding("printed.pdf");
    if (disk.isEmpty()) {
        QSKIP("no full disk to print on");
    }
    const QStringList before = namesIn(disk);
    const QString target = QDir(disk).filePath("printed.pdf");
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1); // the message, after the print dialog
    QVERIFY(!printTo(action, target));
    QCOMPARE(guard->seenDialogs(),
             QStringList({title, title + ": " + target +
                                     " could not be written: No space left on device"}));
    QCOMPARE(fileBytes(target), kOldFile);
    QCOMPARE(namesIn(disk), before);
}

STEPATT_QTEST_MAIN(PrintToFileTest)
#include "print_to_file_test.moc"
