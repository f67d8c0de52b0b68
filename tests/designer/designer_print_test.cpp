// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/relay.h"
#include "tests/designer/file_bytes.h"
#include "tests/print/print_dialog_answer.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/pdf_text.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/printing/check_sheet_printing.h"
#include "ui/designer/printing/design_printing.h"
#include "ui/designer/results/bill_of_materials_model.h"
#include "ui/designer/results/check_sheet_model.h"
#include "ui/designer/results/design_table_model.h"
#include "ui/designer/results/design_texts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <memory>
#include <unistd.h>

using namespace stepatt;
using design::Design;

namespace {

using test::fileBytes;

// EqualSteps takes the number of positions, then the step in dB, so designOf(60, 1) asks for 60
// positions 1 dB apart with 1 % parts. Passing std::nullopt leaves the design without a tolerance.
Design designOf(int positions, std::optional<long double> tolerance) {
    Design design;
    design.law = design::EqualSteps{positions, 1};
    design.series = "E96";
    design.tolerancePercent = tolerance;
    design.trials = 1000;
    return design;
}

// The law lists its taps one by one, from 0 dB upward in steps of 0.25 dB: 400 taps end at 399 ×
// 0.25 = 99.75 dB. A long list is what makes the inputs text too long for a footer.
Design manyTapsDesign(int taps) {
    Design design;
    design::TapList law;
    for (int tap = 0; tap < taps; ++tap) {
        law.tapDb.push_back(tap * 0.25L);
    }
    design.law = law;
    design.loadOhm = 47000;
    return design;
}

// pdftotext reads the narrow gap in a short value such as "0 Ω" as none at all.
QString withoutSpaceBeforeUnit(QString text) {
    // Expected and extracted text must both pass through here, or they no longer compare equal. A
    // unit with a prefix keeps its space: "710 Ω" becomes "710Ω", while "1.01 kΩ" stays as it is.
    return text.replace(QStringLiteral(" Ω"), QStringLiteral("Ω"));
}

// A model's row as pdftotext reads it back: its cells one after the other.
QString rowText(const QAbstractItemModel& model, int row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
        cells << model.index(row, column).data().toString();
    }
    // simplified() folds runs of white space into one space, so an empty cell leaves no trace:
    // "1", "" and "3" give "1 3".
    return withoutSpaceBeforeUnit(cells.join(QLatin1Char(' ')).simplified());
}

// The header's rows as pdftotext reads them back: a header of two lines ("Target\ndB") gives
// its first line to the first row and its second to the second.
QStringList headerRows(const QAbstractItemModel& model) {
    QList<QStringList> lines;
    for (int column = 0; column < model.columnCount(); ++column) {
        const QStringList header = model.headerData(column, Qt::Horizontal).toString().split('\n');
        for (qsizetype line = 0; line < header.size(); ++line) {
            // The list grows to the tallest header met so far. Headers "Position" and "Target\ndB"
            // give the rows "Position Target" and "dB", since a header of one line adds nothing to
            // the second row.
            if (lines.size() <= line) {
                lines.resize(line + 1);
            }
            lines[line] << header[line];
        }
    }
    QStringList rows;
    for (const QStringList& line : lines) {
        rows << withoutSpaceBeforeUnit(line.join(QLatin1Char(' ')).simplified());
    }
    return rows;
}

// Whether the header's rows stand one below the other on `page` above its row `before`.
bool headerAbove(const QStringList& page, const QStringList& header, int before) {
    const qsizetype first = page.indexOf(header.first());
    // `before` is an index, so the header may end right above it: two header rows found at 3 fill
    // 3 and 4, which suits a row at 5 but not one at 4. A missing header gives -1 and is refused
    // too.
    if (first < 0 || first + header.size() > before) {
        return false;
    }
    return page.mid(first, header.size()) == header;
}

// Returns the rows of each page in the same spelling as rowText() and headerRows(), so that whole
// rows can be compared for equality.
QList<QStringList> pdfRows(const QString& path) {
    QList<QStringList> pages = stepatt::test::pdfPages(path);
    for (QStringList& page : pages) {
        for (QString& row : page) {
            // The PDF's font joins "ff" into one glyph, which pdftotext reads as its ligature.
            row = withoutSpaceBeforeUnit(row.replace(QChar(0xFB00), QStringLiteral("ff")));
        }
    }
    return pages;
}

// Where a row was found: its page and its index among the page's rows.
struct Found {
    // -1 in both fields means "not found" when returned by findAfter(), and "before the first row
    // of the first page" when passed to it.
    int page = -1;
    int row = -1;
};

// Looks for a row equal to `text` strictly after `from`. Feeding each result into the next call
// therefore proves order as well as presence, and lets equal rows match different places. Check a
// result before passing it on: a "not found" would start the search again from the top.
Found findAfter(const QList<QStringList>& pages, const QString& text, Found from) {
    for (int page = std::max(from.page, 0); page < pages.size(); ++page) {
        // Only the starting page is entered part way: from {0, 5} the search takes page 0 from row
        // 6, then page 1 from row 0. If row 5 was the page's last, indexOf() finds nothing there
        // and the loop moves on.
        const qsizetype row = pages[page].indexOf(text, page == from.page ? from.row + 1 : 0);
        if (row >= 0) {
            return {page, int(row)};
        }
    }
    return {};
}

// Connect this before calling print(), as the modal dialog holds up the caller until it is
// answered. The connection ends when either `printing` or `context` is destroyed.
void answerPrintDialogWithOk(DesignPrinting& printing, QObject* context) {
    QObject::connect(&printing, &DesignPrinting::printDialogAboutToOpen, context,
                     test::acceptOnceShown);
}

// A word of a PDF as `pdftotext -bbox` places it, its height in points.
struct PdfWord {
    QString text;
    qreal height = 0;
};

// A pdftotext that fails or does not finish gives an empty list, so a caller must check that it
// found the words it needs. The final "-" sends the output to standard output, where
// readAllStandardOutput() picks it up.
QList<PdfWord> pdfWords(const QString& path) {
    QProcess process;
    process.start(QStringLiteral(STEPATT_PDFTOTEXT), {QStringLiteral("-bbox"), path, "-"});
    if (!process.waitForFinished() || process.exitCode() != 0) {
        return {};
    }
    QList<PdfWord> words;
    QXmlStreamReader xml(process.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"word") {
            // The attributes have to be taken before readElementText(), which moves the reader on
            // to the closing tag.
            const QXmlStreamAttributes box = xml.attributes();
            // This is the height of the word's box, not its point size, so it is useful only in
            // comparison with another word of the same face.
            const qreal height = box.value("yMax").toDouble() - box.value("yMin").toDouble();
            words.push_back({xml.readElementText(), height});
        }
    }
    return words;
}

// A relay of `sections` sections of 0.5 dB at 10 kΩ into 47 kΩ through 1 nF, 1 % resistors.
Design relayDesign(int sections) {
    Design design;
    design.kind = "relay";
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.loadOhm = 47000;
    design.capacitancePf = 1000;
    // Each section is either in or out, so n sections give 2^n codes: 6 sections make 64 rows in
    // the table.
    design.parameters.set(network::kRelaySectionsParameter, sections);
    design.parameters.set(network::kRelayStepParameter, 0.5L);
    design.series = "E96";
    design.tolerancePercent = 1;
    design.trials = 1000;
    return design;
}

} // namespace

// The designer's printout as the builder gets it on paper or in a PDF: every value of the
// design on screen, paged with the header and the inputs on every page; and a PDF that cannot
// be written leaves the old file alone.
class DesignerPrintTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once before all tests, and init() and cleanup() around each
    // test function and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a data function with its test by the suffix _data, so the two must be renamed
    // together.
    void thePdfHoldsTheWholeDesignOnEveryPage_data();
    void thePdfHoldsTheWholeDesignOnEveryPage();
    void theTablesTextIsAtLeastEightPoints_data();
    void theTablesTextIsAtLeastEightPoints();
    void printingThroughTheDialogGivesTheChosenPages();
    void cancelledDialogsWriteNothing();
    void aTargetThatCannotBeWrittenKeepsTheOldFile_data();
    void aTargetThatCannotBeWrittenKeepsTheOldFile();
    void aRelayPrintsItsSectionsThenEveryCode();
    void theCheckSheetPrintsEveryReadingWithABoxToTick_data();
    void theCheckSheetPrintsEveryReadingWithABoxToTick();

private:
    void showDesign(const Design& design);
    // The folder is shared by all the tests and outlives each window. Data rows of one test write
    // over the same file, and different tests use different names.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Built anew by init() and destroyed by cleanup(), so no test sees the design or printer
    // settings of the one before.
    std::unique_ptr<DesignerWindow> m_window;
    QTemporaryDir m_dir;
};

void DesignerPrintTest::initTestCase() {
    // Test mode and the settings folder must be in place before the first window is built, so that
    // the tests stay away from the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

void DesignerPrintTest::init() {
    // Cleared before the window is constructed, so that nothing stored during an earlier test can
    // reach it.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
    m_window = std::make_unique<DesignerWindow>();
    m_window->show();
}

void DesignerPrintTest::cleanup() {
    m_window->form()->setDesign(Design{}); // so that closing asks nothing
    m_window.reset();
}

void DesignerPrintTest::showDesign(const Design& design) {
    // The spy has to exist before setDesign(), because the first analysisShown is expected during
    // that call and would otherwise be missed.
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    m_window->form()->setDesign(design);
    QVERIFY(!shown.isEmpty());
    // The signal's first argument tells whether the analysis is complete. After a false one, the
    // test waits up to 20 seconds for the next signal, and the last check makes sure that this one
    // carried true.
    if (!shown.last().first().toBool()) {
        QVERIFY(shown.wait(20000));
    }
    QVERIFY(shown.last().first().toBool());
}

void DesignerPrintTest::thePdfHoldsTheWholeDesignOnEveryPage_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    // How many rows at the foot of each page belong to the footer.
    QTest::addColumn<int>("footerRows");

    QTest::newRow("60 positions, Monte Carlo, A4") << designOf(60, 1) << QPageSize::A4 << 1;
    QTest::newRow("60 positions, no tolerance, Letter")
        << designOf(60, std::nullopt) << QPageSize::Letter << 1;
    // The inputs would fill the page: the footer gives their first three lines.
    QTest::newRow("400 taps") << manyTapsDesign(400) << QPageSize::A4 << 3;
}

void DesignerPrintTest::thePdfHoldsTheWholeDesignOnEveryPage() {
    QFETCH(Design, design);
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(int, footerRows);
    showDesign(design);
    m_window->printing()->printer().setPageSize(QPageSize(paper));
    QVERIFY(m_window->printing()->exportPdfTo(path("design.pdf")));

    const QList<QStringList> pages = pdfRows(path("design.pdf"));
    // With a single page, the checks for what repeats on every page would prove nothing.
    QVERIFY(pages.size() > 1);
    const QString inputs =
        withoutSpaceBeforeUnit(inputsText(m_window->analysis().design, QLocale()));
    for (int page = 0; page < pages.size(); ++page) {
        // The footer is the page's last rows: with 50 rows and a footer of 3, mid(47) takes rows
        // 47 to 49.
        const QStringList footer = pages[page].mid(pages[page].size() - footerRows);
        const QString label = QStringLiteral(" Page %1 of %2").arg(page + 1).arg(pages.size());
        QVERIFY2(footer.last().endsWith(label), qPrintable(footer.last()));
        // The page label stands at the end of the last footer row. Chopping it off leaves the
        // inputs alone, whole or cut short.
        QString shown = footer.join(QLatin1Char(' '));
        shown.chop(label.size());
        if (footerRows == 1) {
            QCOMPARE(shown, inputs);
        } else {
            // A shortened footer ends in an ellipsis, a single character. What is left without it
            // must be the beginning of the full inputs text.
            QVERIFY2(shown.endsWith(QStringLiteral("…")) && inputs.startsWith(shown.chopped(1)),
                     qPrintable(shown));
        }
    }

    // The first page: the title, the inputs in full, the summary, the chart drawn as vectors.
    const QString firstPage = withoutSpaceBeforeUnit(pages.first().join(QLatin1Char(' ')));
    QCOMPARE(pages.first().first(), QStringLiteral("Stepped attenuator design"));
    QVERIFY(firstPage.contains("Inputs: " + inputs));
    const QString summary =
        summaryText(m_window->analysis(), m_window->document()->matchingProblem(), QLocale());
    QVERIFY(firstPage.contains(withoutSpaceBeforeUnit(summary)));
    // The chart's axis label can be read back as text only if it was drawn as text; a chart
    // printed as a picture would leave no such row.
    QVERIFY(pages.first().contains(QStringLiteral("Position (1 at the ground end)")));

    // Every position from the ground end up, each page of the table under its header.
    const DesignTableModel& table = *m_window->tableModel();
    const QStringList header = headerRows(table);
    Found at;
    for (int row = 0; row < table.rowCount(); ++row) {
        const Found next = findAfter(pages, rowText(table, row), at);
        QVERIFY2(next.page >= 0, qPrintable("missing or out of order: " + rowText(table, row)));
        // `at` starts on page -1, so the first row counts as a change of page and its header is
        // checked as well.
        if (next.page != at.page) {
            QVERIFY2(headerAbove(pages[next.page], header, next.row),
                     qPrintable(header.join('\n')));
        }
        at = next;
    }
    // The loop above follows the model's order; this ties that order to the ground end, where
    // position 1 is.
    QCOMPARE(table.index(0, 0).data().toString(), QStringLiteral("1"));

    const BillOfMaterialsModel& bill = *m_window->billModel();
    // The search goes on from the last table row, so the parts list has to come after the whole
    // table.
    at = findAfter(pages, QStringLiteral("Bill of materials"), at);
    QVERIFY(at.page >= 0);
    // `at` stays at the heading here: caption and column header must both follow it, but their
    // order is left open.
    QVERIFY(findAfter(pages, withoutSpaceBeforeUnit(bill.caption()), at).page >= 0);
    at = findAfter(pages, headerRows(bill).join(' '), at);
    QVERIFY2(at.page >= 0, "no header above the parts list");
    for (int row = 0; row < bill.rowCount(); ++row) {
        at = findAfter(pages, rowText(bill, row), at);
        QVERIFY2(at.page >= 0, qPrintable("missing from the parts list: " + rowText(bill, row)));
    }
}

void DesignerPrintTest::theTablesTextIsAtLeastEightPoints_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::newRow("24 positions, Monte Carlo, A4") << designOf(24, 1) << QPageSize::A4;
    QTest::newRow("24 positions, no tolerance, A4") << designOf(24, std::nullopt) << QPageSize::A4;
    QTest::newRow("60 positions, Monte Carlo, Letter") << designOf(60, 1) << QPageSize::Letter;
    // Seventeen columns: the page turns to landscape.
    QTest::newRow("6 relays, every figure, A4") << relayDesign(6) << QPageSize::A4;
}

void DesignerPrintTest::theTablesTextIsAtLeastEightPoints() {
    QFETCH(Design, design);
    QFETCH(QPageSize::PageSizeId, paper);
    showDesign(design);
    m_window->printing()->printer().setPageSize(QPageSize(paper));
    QVERIFY(m_window->printing()->exportPdfTo(path("sizes.pdf")));
    const QList<PdfWord> words = pdfWords(path("sizes.pdf"));
    // The footer's "Page" is 8 pt of the same face: no figure of the table may be smaller.
    qreal footer = 0;
    // A height still at 0 afterwards means that no "Page" was found, which also covers a pdftotext
    // that failed.
    for (const PdfWord& word : words) {
        if (word.text == QStringLiteral("Page")) {
            footer = word.height;
        }
    }
    QVERIFY(footer > 0);
    const DesignTableModel& table = *m_window->tableModel();
    // The target figures serve as samples of the table's text. Any word in the PDF that reads the
    // same is measured too, wherever it stands.
    QSet<QString> figures;
    for (int row = 0; row < table.rowCount(); ++row) {
        figures << table.index(row, table.columnOf(design::Figure::Target)).data().toString();
    }
    int measured = 0;
    for (const PdfWord& word : words) {
        if (figures.contains(word.text)) {
            // The small margin absorbs rounding in the box coordinates: against a footer of 10, a
            // word of 9.99 still passes.
            QVERIFY2(word.height >= footer * 0.999,
                     qPrintable(QStringLiteral("%1: %2 against %3 of 8 pt")
                                    .arg(word.text)
                                    .arg(word.height)
                                    .arg(footer)));
            ++measured;
        }
    }
    // Without this count the test would pass if no figure had been recognised at all.
    QVERIFY(measured >= table.rowCount());
}

void DesignerPrintTest::printingThroughTheDialogGivesTheChosenPages() {
    showDesign(designOf(60, 1));
    DesignPrinting& printing = *m_window->printing();
    printing.printer().setPageSize(QPageSize(QPageSize::A4));
    QVERIFY(printing.exportPdfTo(path("whole.pdf")));
    const QList<QStringList> whole = test::pdfPages(path("whole.pdf"));
    QVERIFY(whole.size() >= 2);

    // Sending the printer's output to a PDF file lets the test go through the real print dialog
    // without a printer and read the result.
    printing.printer().setOutputFormat(QPrinter::PdfFormat);
    printing.printer().setOutputFileName(path("printed.pdf"));
    printing.printer().setPrintRange(QPrinter::PageRange);
    // Print ranges count from 1 while the list of pages counts from 0, so page 2 is whole.mid(1,
    // 1) below. The comparison includes the footer, so the page must keep its number and the total
    // of the full document.
    printing.printer().setFromTo(2, 2);
    answerPrintDialogWithOk(printing, this);
    test::ModalDialogGuard::instance()->expectModalDialogs(1);
    QVERIFY(printing.print());
    QCOMPARE(test::pdfPages(path("printed.pdf")), whole.mid(1, 1));
}

void DesignerPrintTest::cancelledDialogsWriteNothing() {
    // A folder of its own, because m_dir holds files from other tests and the last check needs one
    // that starts empty.
    QTemporaryDir dir;
    QAction* print = m_window->printing()->printAction();
    QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
    m_window->printing()->printer().setOutputFormat(QPrinter::PdfFormat);
    m_window->printing()->printer().setOutputFileName(dir.filePath("cancelled.pdf"));
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    // Forgets dialogs from earlier tests, so that the list compared below holds just these two, in
    // the order they opened.
    guard->clearSeen();
    guard->expectModalDialogs(2); // the fixture cancels them
    print->trigger();
    m_window->printing()->exportPdfAction()->trigger();
    QCOMPARE(guard->seenDialogs(), QStringList({"Print Design", "Export PDF"}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void DesignerPrintTest::aTargetThatCannotBeWrittenKeepsTheOldFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("a read-only file") << "read-only.pdf" << true;
    QTest::newRow("a folder that does not exist") << "no-such-folder/design.pdf" << false;
    QTest::newRow("a folder") << "folder" << false;
}

void DesignerPrintTest::aTargetThatCannotBeWrittenKeepsTheOldFile() {
    QFETCH(QString, name);
    QFETCH(bool, readOnly);
    showDesign(designOf(60, std::nullopt));
    // Made for every row, though only the "a folder" row uses it as its target. mkpath() also
    // succeeds when the folder is already there.
    QDir(m_dir.path()).mkpath("folder");
    const QString target = path(name);
    if (readOnly) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("keep me") == 7);
        old.close();
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadOther));
    }
    // Both snapshots are taken before the export. The bytes show whether the old file was touched,
    // the listing whether the attempt left a new file behind.
    const QByteArray before = fileBytes(target);
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::AllEntries);
    // Root writes any file; as another user the permission counts, as it does for a builder.
    const bool root = geteuid() == 0;
    if (root) {
        // QTemporaryDir gives access to its owner alone. The other user must be able to enter the
        // folder, or the export would fail for that reason and not because of the target itself.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) |
                                                        QFile::ExeOther | QFile::ReadOther));
    }
    if (root) {
        // Only the effective user changes, so the process may become root again afterwards.
        QVERIFY(seteuid(65534) == 0);
    }
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    guard->expectModalDialogs(1);
    const bool written = m_window->printing()->exportPdfTo(target);
    // Root is restored before any result is checked: a failing QVERIFY leaves the function at
    // once, and the remaining tests would then run as the other user.
    if (root) {
        QVERIFY(seteuid(0) == 0);
    }

    QVERIFY(!written);
    QCOMPARE(guard->seenDialogs().size(), 1);
    const QString message = guard->seenDialogs().first();
    // The message must name the full target path, and the text after the last colon is left open
    // because the reason differs from row to row.
    QVERIFY2(message.startsWith("Export PDF: " + target + " could not be written: "),
             qPrintable(message));
    QCOMPARE(fileBytes(target), before);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries), filesBefore);
}

// The sections under their heading, then every code under its header on each page, on pages
// turned to landscape for the codes' columns.
void DesignerPrintTest::aRelayPrintsItsSectionsThenEveryCode() {
    showDesign(relayDesign(6));
    const DesignPrintout printout = m_window->printing()->printout();
    // The orientation is worked out from the printout and the page layout alone, so it can be
    // checked before anything is exported.
    QCOMPARE(orientationFor(printout, m_window->printing()->printer().pageLayout()),
             QPageLayout::Landscape);
    QVERIFY(m_window->printing()->exportPdfTo(path("relay.pdf")));
    const QList<QStringList> pages = pdfRows(path("relay.pdf"));

    Found at = findAfter(pages, printout.sectionsHeading, {});
    QVERIFY(at.page >= 0);
    const QAbstractItemModel& sections = *m_window->sectionsView()->model();
    QCOMPARE(sections.rowCount(), 7);
    for (int row = 0; row < sections.rowCount(); ++row) {
        at = findAfter(pages, rowText(sections, row), at);
        QVERIFY2(at.page >= 0, qPrintable("missing: " + rowText(sections, row)));
    }
    const DesignTableModel& codes = *m_window->tableModel();
    const QStringList header = headerRows(codes);
    // Six sections, each in or out, give 2^6 = 64 codes.
    QCOMPARE(codes.rowCount(), 64);
    for (int row = 0; row < codes.rowCount(); ++row) {
        const Found next = findAfter(pages, rowText(codes, row), at);
        QVERIFY2(next.page >= 0, qPrintable("missing or out of order: " + rowText(codes, row)));
        if (next.page != at.page) {
            QVERIFY2(headerAbove(pages[next.page], header, next.row),
                     qPrintable(header.join('\n')));
        }
        at = next;
    }
    // Searching on from the last code shows that the parts list follows the complete table.
    at = findAfter(pages, withoutSpaceBeforeUnit(m_window->billModel()->caption()), at);
    QVERIFY(at.page >= 0);
}

void DesignerPrintTest::theCheckSheetPrintsEveryReadingWithABoxToTick_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QStringList>("lines"); // some of its lines, as pdftotext reads them
    // 1 kΩ in two steps of 3 dB: 510, 200 and 300 Ω from the ground end, 1 % parts.
    Design chain;
    chain.totalKohm = 1;
    chain.law = design::EqualSteps{3, 3};
    chain.tolerancePercent = 1;
    chain.trials = 1000;
    // From the ground end the parts add up to 510 + 200 + 300 = 1010 Ω, shown as 1.01 kΩ, with 1 %
    // either way giving 999.9 Ω and 1.02 kΩ. Position 2 taps 510 + 200 = 710 Ω, between 702.9 and
    // 717.1 Ω. Position 3 joins the output to the input, hence 0 Ω.
    QTest::newRow("a 3-position series chain")
        << chain
        << QStringList{"position 1 input–ground 1.01 kΩ 999.9Ω 1.02 kΩ ☐",
                       "position 2 output–ground 710Ω 702.9Ω 717.1Ω ☐",
                       "position 3 input–output 0Ω 0Ω 0Ω ☐",
                       "any position R3: lug 3-lug 2 300Ω 297Ω 303Ω ☐"};
    QTest::newRow("a relay of 4 sections")
        << relayDesign(4) << QStringList{"at rest (code 0) input–output 0Ω 0Ω 0Ω ☐"};
}

// The title, how to read the sheet, then every reading under its header with a box to tick.
void DesignerPrintTest::theCheckSheetPrintsEveryReadingWithABoxToTick() {
    QFETCH(Design, design);
    QFETCH(QStringList, lines);
    showDesign(design);
    CheckSheetPrinting& printing = *m_window->checkSheetPrinting();
    QVERIFY(printing.printAction()->isEnabled());
    QCOMPARE(printing.exportPdfTo(path("check.pdf")), QString());
    const QList<QStringList> pages = pdfRows(path("check.pdf"));
    QCOMPARE(pages.first().first(), QStringLiteral("Check sheet"));
    const DesignPrintout printout = printing.printout();
    // The first 60 characters are enough to recognise the summary. They are cut after the spaces
    // before units are removed, so that both sides are in the same spelling.
    QVERIFY(withoutSpaceBeforeUnit(pages.first().join(' '))
                .contains(withoutSpaceBeforeUnit(printout.summary).left(60)));
    // A cast to a reference throws if the table is some other model, so a wrong type ends the test
    // here.
    const auto& sheet = dynamic_cast<const CheckSheetModel&>(*printout.table);
    // The expected count is computed afresh from the analysed network. Comparing the PDF with the
    // model alone could not show a reading that the model itself had dropped.
    QCOMPARE(sheet.rowCount(),
             static_cast<int>(
                 design::checkSheet(*m_window->analysis().worked.network, design.tolerancePercent)
                     .readings.size()));
    Found at = findAfter(pages, headerRows(sheet).join(' '), {});
    QVERIFY2(at.page >= 0, "no header above the readings");
    int boxes = 0;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        at = findAfter(pages, rowText(sheet, row), at);
        QVERIFY2(at.page >= 0, qPrintable("missing or out of order: " + rowText(sheet, row)));
        // The box is the last cell of a row, so a reading without one lowers the count and fails
        // the comparison below.
        boxes += rowText(sheet, row).endsWith(QStringLiteral("☐")) ? 1 : 0;
    }
    QCOMPARE(boxes, sheet.rowCount());
    // These lines are written out by hand, so they also catch wrong values in the model, which the
    // loop above would find faithfully printed. Each is searched for from the top, so their order
    // does not matter.
    for (const QString& line : lines) {
        QVERIFY2(findAfter(pages, line, {}).page >= 0, qPrintable("missing: " + line));
    }
}

// The class is declared in a source file, so the moc output included after this line is needed for
// its slots to be found and linked.
STEPATT_QTEST_MAIN(DesignerPrintTest)
#include "designer_print_test.moc"
