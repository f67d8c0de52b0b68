// SPDX-License-Identifier: GPL-3.0-or-later
// The report memo rewrites only the lines that change, and must leave what setPlainText leaves:
// the same text and picture, the caret at the start with nothing selected, and the view at the
// last line.
#include "calc/recalculation.h"
#include "tests/support/checks/recording_receiver.h"
#include "tests/support/offscreen_main.h"
#include "ui/report_memo.h"

#include <QAction>
#include <QMenu>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <memory>

using stepatt::ReportMemo;

namespace {

// The report of one run, as the window's memo gets it; a failed run leaves the lines it got to.
QString reportOf(stepatt::WindowInputs inputs) {
    // The calculation runs against a recording receiver, with no window, and the recorded effects
    // are turned into lines. They are joined without a closing line break, so the memo gets no
    // extra empty line at the end.
    QStringList lines;
    const auto run = stepatt::checks::runRecorded(stepatt::recalcInputs(inputs));
    for (const std::string& line : stepatt::checks::reportLines(run.effects)) {
        lines << QString::fromStdString(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// A memo as the window has it: read-only, wrapped, with its vertical scroll bar.
std::unique_ptr<QPlainTextEdit> configured(std::unique_ptr<QPlainTextEdit> memo) {
    memo->setReadOnly(true);
    memo->setUndoRedoEnabled(false);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A bar that is always there keeps the text width the same for short and long reports, so
    // lines wrap alike whatever was shown before.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(11);
    memo->setFont(font);
    memo->resize(409, 223);
    memo->show();
    return memo;
}

// What setPlainText leaves, for comparison.
void setPlainReport(QPlainTextEdit& memo, const QString& text) {
    memo.setPlainText(text);
    // setPlainText leaves the view at the top, while the report memo ends at its last line, so the
    // reference has to be scrolled before the two are compared.
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
}

} // namespace

class ReportMemoTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every row starts with two empty memos.
    void init() {
        // configured works on the base class, but returns the very object it was given, so the
        // cast back to ReportMemo holds. release() hands the ownership on to m_memo.
        m_memo.reset(
            static_cast<ReportMemo*>(configured(std::make_unique<ReportMemo>()).release()));
        m_reference = configured(std::make_unique<QPlainTextEdit>());
        // ReportMemo sets its own colours; without the same palette the pictures could not match.
        m_reference->setPalette(m_memo->palette());
        QVERIFY(QTest::qWaitForWindowExposed(m_memo.get()));
        QVERIFY(QTest::qWaitForWindowExposed(m_reference.get()));
    }
    void cleanup() {
        m_memo.reset();
        m_reference.reset();
    }

    void leavesWhatSetPlainTextLeaves_data();
    void leavesWhatSetPlainTextLeaves();
    void aSelectionGoesAsWithSetPlainText();
    void randomRunsOneAfterAnother();
    void textReadsOnItsBackgroundInAnyPalette();
    void contextMenuShowsVisibleActionsOnly();

private:
    // Shows `text` in both memos and checks that they agree.
    void showInBoth(const QString& text);

    std::unique_ptr<ReportMemo> m_memo;
    std::unique_ptr<QPlainTextEdit> m_reference;
};

void ReportMemoTest::leavesWhatSetPlainTextLeaves_data() {
    QTest::addColumn<QStringList>("texts"); // shown one after the other
    // Only the total and the number of steps vary; the dB text stays "2".
    const auto run = [](int total, int steps) { return reportOf({total, steps, "2"}); };
    QTest::newRow("first report") << QStringList{run(100, 27)};
    QTest::newRow("every line changes") << QStringList{run(100, 27), run(101, 27)};
    QTest::newRow("same report again") << QStringList{run(100, 27), run(100, 27)};
    QTest::newRow("more lines") << QStringList{run(100, 5), run(100, 999)};
    QTest::newRow("fewer lines") << QStringList{run(100, 999), run(100, 5)};
    QTest::newRow("no resistor: the first line is empty")
        << QStringList{run(100, 27), run(100, -3), run(100, 27)};
    QTest::newRow("empty text and back") << QStringList{run(100, 27), QString(), run(100, 6)};
    QTest::newRow("a failed run: no summary") << QStringList{run(100, 27), run(0, 27)};
    // QTextDocument starts a new block at \r\n and at U+2029 too, so each of these texts is two
    // lines. Splitting at \n alone would leave "a\r" as a line and miss the second break
    // altogether.
    QTest::newRow("line breaks of other kinds")
        << QStringList{run(100, 27), QStringLiteral("a\r\nb"), QStringLiteral("c\u2029d")};
}

void ReportMemoTest::leavesWhatSetPlainTextLeaves() {
    QFETCH(QStringList, texts);
    // The order matters: each text is shown over what the one before it left, and that leftover is
    // what a partial rewrite can get wrong.
    for (const QString& text : texts) {
        showInBoth(text);
    }
}

// A failing check returns from this helper only, not from the test that called it. A caller that
// must stop has to ask QTest::currentTestFailed(), as randomRunsOneAfterAnother does.
void ReportMemoTest::showInBoth(const QString& text) {
    m_memo->replaceReport(text);
    setPlainReport(*m_reference, text);
    QCOMPARE(m_memo->toPlainText(), m_reference->toPlainText());
    QCOMPARE(m_memo->blockCount(), m_reference->blockCount());
    QCOMPARE(m_memo->textCursor().position(), 0);
    QVERIFY(!m_memo->textCursor().hasSelection());
    const QScrollBar* bar = m_memo->verticalScrollBar();
    // The range is compared before the position, so that standing at the maximum also means
    // standing where the reference stands.
    QCOMPARE(bar->maximum(), m_reference->verticalScrollBar()->maximum());
    QCOMPARE(bar->value(), bar->maximum());
    // The pictures show what the text checks cannot, such as a line that was changed but not laid
    // out or painted again.
    QCOMPARE(m_memo->grab().toImage(), m_reference->grab().toImage());
}

void ReportMemoTest::aSelectionGoesAsWithSetPlainText() {
    showInBoth(reportOf({}));
    QTextCursor selection(m_memo->document());
    selection.setPosition(100);
    // The anchor stays at 100, so characters 100 to 249 are selected; the report must be at least
    // that long. showInBoth then requires the selection gone and the caret at 0.
    selection.setPosition(250, QTextCursor::KeepAnchor);
    m_memo->setTextCursor(selection);
    showInBoth(reportOf({101, 27, "2"}));

    QTextCursor atEnd(m_memo->document());
    atEnd.movePosition(QTextCursor::End);
    m_memo->setTextCursor(atEnd); // where text would be carried along
    showInBoth(reportOf({102, 27, "2"}));
}

void ReportMemoTest::randomRunsOneAfterAnother() {
    // The fixed seed gives the same runs each time, so a failure can be repeated from its run
    // number.
    QRandomGenerator random(13);
    for (int i = 0; i < 40; ++i) {
        // The upper bound is left out: totals run from 1 to 9999, steps from -2 to 119, and the dB
        // value from 0.1 to 10. Steps below 1 are included on purpose of range, so reports without
        // resistors turn up among the others.
        const int total = random.bounded(1, 10000);
        const int steps = random.bounded(-2, 120);
        const QString db = QString::number(random.bounded(1, 101) / 10.0);
        const std::string dbText = db.toStdString();
        showInBoth(reportOf({total, steps, dbText,
                             random.bounded(2) ? &stepatt::kE96Series : &stepatt::kE24Series}));
        // Stops at the first run that differs and names its inputs; later runs would start from a
        // memo that is already wrong.
        if (QTest::currentTestFailed()) {
            QFAIL(qPrintable(
                QStringLiteral("after run %1: %2, %3, %4").arg(i).arg(total).arg(steps).arg(db)));
        }
    }
}

void ReportMemoTest::textReadsOnItsBackgroundInAnyPalette() {
    // The memo is a child of this window and would inherit these colours. Were only one of its two
    // colours its own, light text could end up on a light background.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QWidget window;
    window.setPalette(dark);
    ReportMemo memo(&window);
    QCOMPARE(memo.palette().color(QPalette::Base), ReportMemo::kBackground);
    QCOMPARE(memo.palette().color(QPalette::Text), ReportMemo::kTextColour);
    // Palettes hold the disabled colours apart from the active ones, so this group is asked for by
    // name.
    QCOMPARE(memo.palette().color(QPalette::Disabled, QPalette::Text), ReportMemo::kTextColour);
}

void ReportMemoTest::contextMenuShowsVisibleActionsOnly() {
    // addAction does not take ownership; the action leaves the memo when it is destroyed at the
    // end of the test.
    QAction extra(QStringLiteral("Show chart"));
    m_memo->addAction(&extra);
    // The standard entries by their names, then the memo's own actions by their texts.
    const auto entries = [this] {
        // The caller owns the menu. A new one is built on each call, so the second call sees the
        // changed visibility.
        std::unique_ptr<QMenu> menu(m_memo->createContextMenu(QPoint(5, 5)));
        QStringList names;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                // Object names do not change with the interface language, as the texts of the
                // standard entries would.
                names << (action->objectName().isEmpty() ? action->text() : action->objectName());
            }
        }
        return names;
    };
    QCOMPARE(entries(), (QStringList{"edit-copy", "select-all", "Show chart"}));
    // The lambda lists hidden actions too, so the entry must be left out of the menu, not merely
    // be invisible in it.
    extra.setVisible(false);
    QCOMPARE(entries(), (QStringList{"edit-copy", "select-all"}));
}

STEPATT_QTEST_MAIN(ReportMemoTest)
#include "report_memo_test.moc"
