// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/network/relay.h"
#include "tests/designer/matching_helpers.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/pixel_checks.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/charts/design_chart.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/matching/assignment_panel.h"
#include "ui/designer/matching/assignment_sheet_model.h"
#include "ui/designer/matching/matching_view.h"
#include "ui/designer/matching/measured_parts_model.h"
#include "ui/designer/matching/measured_parts_panel.h"
#include "ui/designer/matching/measured_parts_view.h"
#include "ui/designer/printing/design_printing.h"
#include "ui/designer/results/design_table_model.h"
#include "ui/designer/results/plain_text_delegate.h"
#include "ui/designer/results/table_fit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

using namespace stepatt;
using design::Design;

namespace {

// A laptop's screen, and what the window's frame and the desktop's panel take of it.
constexpr QSize kLaptopScreen(1366, 768);
constexpr QSize kFrame(10, 30);
// What a header may give a column beyond the width of its text.
constexpr int kHeaderSlack = 16;

// The total and the step vary the width of the figures. std::nullopt leaves the design without a
// tolerance.
Design designOf(long double totalKohm, int positions, long double dbPerStep,
                std::optional<long double> tolerance) {
    Design design;
    design.totalKohm = totalKohm;
    design.law = design::EqualSteps{positions, dbPerStep};
    design.series = "E96";
    design.tolerancePercent = tolerance;
    design.trials = 1000;
    return design;
}

// `design` as a design of `kind` into a 47 kΩ load from a 600 Ω source through 1 nF.
Design kindOf(const char* kind, Design design) {
    design.kind = kind;
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.loadOhm = 47000;
    design.parameters.set(network::kSourceParameter, 600);
    design.capacitancePf = 1000;
    return design;
}

// The width that a column's text takes: its widest cell, and its header's widest line with the
// header's margins.
int textWidth(const QTableView& view, int column) {
    const QAbstractItemView& items =
        view; // QTableView hides the hint that QAbstractItemView offers
    const QHeaderView& header = *view.horizontalHeader();
    int title = 0;
    for (const QString& line :
         view.model()->headerData(column, Qt::Horizontal).toString().split('\n')) {
        title = std::max(title, header.fontMetrics().horizontalAdvance(line));
    }
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int sortArrow = header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header);
    return std::max(items.sizeHintForColumn(column), title + margins + sortArrow + margins);
}

// QRect counts whole pixels: rectangles over x 0..9 and 10..19 touch but do not intersect, while
// 0..10 and 10..19 share a column and do.
bool intersect(const QRect& a, const QRect& b) {
    return a.intersected(b).isValid() && !a.intersected(b).isEmpty();
}

} // namespace

// The designer on a laptop's screen: the whole window on it at its default size, every column
// of both tables in view without scrolling sideways, and a chart whose legend hides no data,
// on screen and in the printout.
class DesignerLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the slots by name: this one runs once before the rest, init() and cleanup()
    // run around each data row, and a slot ending in _data fills the rows of its namesake.
    void initTestCase();
    void init();
    void cleanup();

    void theDefaultSizeFitsALaptopScreen();
    void everyColumnShowsWithoutScrollingSideways_data();
    void everyColumnShowsWithoutScrollingSideways();
    void theSummaryShowsEveryWord_data();
    void theSummaryShowsEveryWord();
    void theLegendHidesNoData_data();
    void theLegendHidesNoData();
    void theMatchingTablesShowEveryColumn_data();
    void theMatchingTablesShowEveryColumn();
    void cutLabelsShowWholeOnceThereIsRoom();
    void labelsAndUsesShowWholeWhereThereIsRoom_data();
    void labelsAndUsesShowWholeWhereThereIsRoom();
    void aLongLabelShowsAsMuchAsItsColumnHolds();
    void aTableOfFiguresKeepsEachColumnToItsText_data();
    void aTableOfFiguresKeepsEachColumnToItsText();

private:
    // Returns once the window has reported a complete analysis. A failed QVERIFY in here is
    // recorded but leaves only this function, not the calling test.
    void showComplete(const Design& design);

    // Made by init() and destroyed by cleanup(). A test that calls cleanup() itself must call
    // init() after it, as Qt Test's own cleanup() dereferences the pointer again.
    std::unique_ptr<DesignerWindow> m_window;
    QTemporaryDir m_dir;
};

// Has to come before the first init(), which already opens QSettings and builds a window.
void DesignerLayoutTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

// The settings are cleared before the window is constructed, so that nothing an earlier row left
// there can change its default size or columns.
void DesignerLayoutTest::init() {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
    m_window = std::make_unique<DesignerWindow>();
    m_window->show();
    // Sizes of headers and viewports mean something only after the window has been laid out on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The document is reached through the window, so it is loaded before reset(). Two tests also call
// this in mid-run to replace the window.
void DesignerLayoutTest::cleanup() {
    m_window->document()->load(Design{}, Design{}, QString()); // so that closing asks nothing
    m_window.reset();
}

// The spy is connected before load(), because the first analysisShown is expected while load() is
// still running.
void DesignerLayoutTest::showComplete(const Design& design) {
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    m_window->document()->load(design, design, QString());
    QVERIFY(!shown.isEmpty());
    // The signal's flag says whether the analysis is complete. If it is true already, waiting
    // would run into the 20 s limit for a signal that need not come.
    if (!shown.last().first().toBool()) {
        QVERIFY(shown.wait(20000));
    }
    // wait() returns at the next signal whatever its flag, so the flag is read again.
    QVERIFY(shown.last().first().toBool());
}

// QWidget::size() leaves out the window's frame, which is why kFrame is added before comparing.
void DesignerLayoutTest::theDefaultSizeFitsALaptopScreen() {
    const QSize withFrame = m_window->size() + kFrame;
    QVERIFY2(withFrame.width() <= kLaptopScreen.width() &&
                 withFrame.height() <= kLaptopScreen.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(withFrame.width()).arg(withFrame.height())));
    // Nothing in it asks for more.
    const QSize least = m_window->minimumSizeHint() + kFrame;
    QVERIFY(least.width() <= kLaptopScreen.width() && least.height() <= kLaptopScreen.height());
}

void DesignerLayoutTest::everyColumnShowsWithoutScrollingSideways_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QString>("locale");
    QTest::newRow("no tolerance") << designOf(100, 24, 2, std::nullopt) << "C";
    QTest::newRow("a tolerance") << designOf(10, 24, 2, 1) << "C";
    QTest::newRow("999 positions, a tolerance") << designOf(100, 999, 0.1L, 1) << "C";
    Design wide = designOf(10000, 48, 1, 0.25L);
    wide.loadOhm = 1e9L;
    QTest::newRow("10 MΩ into 1 GΩ") << wide << "C";
    QTest::newRow("a comma locale") << designOf(10, 24, 2, 1) << "de_DE";
    // Every figure of the other kinds: a tolerance, a capacitance and a source.
    Design ladder = kindOf("ladder", designOf(10, 48, 1, 1));
    QTest::newRow("a ladder, every figure") << ladder << "C";
    Design shunt = kindOf("shunt", designOf(10, 24, 2, 0.5L));
    shunt.parameters.set(network::kMuteParameter, true);
    QTest::newRow("a shunt with a mute, every figure") << shunt << "de_DE";
    Design relay = kindOf("relay", designOf(10, 24, 2, 1));
    relay.parameters.set(network::kRelaySectionsParameter, 8);
    relay.parameters.set(network::kRelayStepParameter, 0.5L);
    QTest::newRow("8 relays, every figure") << relay << "C";
    relay.parameters.set(network::kRelaySectionsParameter, 10);
    relay.parameters.set(network::kRelayStepParameter, 0.1L);
    relay.parameters.set(network::kRelayContactParameter, 0.1L);
    QTest::newRow("10 relays, every figure, a comma locale") << relay << "de_DE";
    // Two-part values with a tolerance: "A ∥ B = C" in the value columns beside the tolerance's
    // four. One row a kind; the series chain's values are its standard values, the others'
    // their arms', a relay's its sections'.
    Design chain = designOf(10, 24, 2, 1);
    ladder.parameters.set(network::kMuteParameter, true);
    shunt.parameters.set(network::kMuteParameter, false);
    relay.parameters.set(network::kRelaySectionsParameter, 8);
    relay.parameters.set(network::kRelayStepParameter, 0.5L);
    relay.parameters.set(network::kRelayContactParameter, 0);
    const std::pair<const char*, Design> paired[] = {
        {"series chain", chain}, {"shunt", shunt}, {"ladder", ladder}, {"relay", relay}};
    for (auto [name, design] : paired) {
        design.series = "E12";
        design.twoPartAbovePercent = 0.1L;
        QTest::addRow("a %s of two-part values, a tolerance", name) << design << "C";
        QTest::addRow("a %s of two-part values, a tolerance, a comma locale", name)
            << design << "de_DE";
        // Without the tolerance's columns a pair keeps its one line, and still fits.
        design.tolerancePercent.reset();
        design.capacitancePf = 220;
        QTest::addRow("a %s of two-part values, no tolerance", name) << design << "de_DE";
    }
}

void DesignerLayoutTest::everyColumnShowsWithoutScrollingSideways() {
    QFETCH(Design, design);
    QFETCH(QString, locale);
    // The models take the program's locale when they are made.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    cleanup();
    init();
    QLocale::setDefault(before);
    showComplete(design);
    QTabWidget* tabs = m_window->resultTabs();
    for (QTableView* view :
         {m_window->tableView(), m_window->sectionsView(), m_window->billView()}) {
        const int tab =
            tabs->indexOf(view) >= 0 ? tabs->indexOf(view) : tabs->indexOf(view->parentWidget());
        if (!tabs->isTabVisible(tab)) {
            continue;
        }
        tabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        const int needed = view->horizontalHeader()->length();
        QVERIFY2(needed <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 px for a view of %3")
                                .arg(view->objectName())
                                .arg(needed)
                                .arg(view->viewport()->width())));
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            QVERIFY(!view->isColumnHidden(column));
        }
        // A two-part value on its three lines (its parts and their result) shows them whole:
        // its row as tall as they are, its column as wide as the longest with the cell's
        // margins.
        const int margins =
            2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (int row = 0; row < std::min(view->model()->rowCount(), 40); ++row) {
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                const QModelIndex index = view->model()->index(row, column);
                const QVariant lines = index.data(PlainTextDelegate::kLinesRole);
                if (!lines.isValid()) {
                    continue;
                }
                const QStringList shown = lines.toString().split('\n');
                QCOMPARE(shown.size(), 3);
                QCOMPARE(shown.join(' '), index.data().toString());
                QVERIFY2(view->rowHeight(row) >= 3 * view->fontMetrics().height(),
                         qPrintable(lines.toString()));
                for (const QString& line : shown) {
                    QVERIFY2(view->fontMetrics().horizontalAdvance(line) + margins <=
                                 view->columnWidth(column),
                             qPrintable(line));
                }
            }
        }
        if (locale == "de_DE" && view == m_window->tableView()) {
            const int target = m_window->tableModel()->columnOf(design::Figure::Target);
            const int last = view->model()->rowCount() - 1;
            QVERIFY(view->model()->index(last, target).data().toString().contains(','));
        }
    }
}

void DesignerLayoutTest::theSummaryShowsEveryWord_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<bool>("fieldError");
    Design shunt = kindOf("shunt", designOf(10, 24, 2, 0.5L));
    shunt.parameters.set(network::kMuteParameter, true);
    Design ladder = kindOf("ladder", designOf(10, 24, 2, 1));
    ladder.parameters.set(network::kMuteParameter, true);
    ladder.parameters.setChoice(network::kRoundingParameter, "pair");
    Design relay = kindOf("relay", designOf(10, 24, 2, 1));
    relay.parameters.set(network::kRelaySectionsParameter, 10);
    relay.parameters.set(network::kRelayStepParameter, 0.1L);
    relay.parameters.set(network::kRelayContactParameter, 0.1L);
    relay.parameters.setChoice(network::kRoundingParameter, "search");
    const std::pair<const char*, Design> designs[] = {{"series chain", designOf(10, 24, 2, 1)},
                                                      {"shunt", shunt},
                                                      {"ladder", ladder},
                                                      {"relay", relay}};
    for (const auto& [name, design] : designs) {
        QTest::addRow("%s", name) << design << false;
        QTest::addRow("%s, a field error shown", name) << design << true;
    }
}

// At the default size, which fits a laptop's screen, the summary is as tall as its text and
// nothing of it is cut off, whatever the kind says and a field's error besides.
void DesignerLayoutTest::theSummaryShowsEveryWord() {
    QFETCH(Design, design);
    QFETCH(bool, fieldError);
    showComplete(design);
    if (fieldError) {
        m_window->form()->loadField()->selectAll();
        m_window->form()->loadField()->insert(QStringLiteral("47 kiloohm"));
        QVERIFY(!m_window->form()->problems().isEmpty());
    }
    QCoreApplication::processEvents();
    const auto* summary = m_window->findChild<QLabel*>(QStringLiteral("summary"));
    QVERIFY(!summary->text().isEmpty());
    QVERIFY2(summary->height() >= summary->heightForWidth(summary->width()),
             qPrintable(QStringLiteral("%1 px of %2 for: %3")
                            .arg(summary->height())
                            .arg(summary->heightForWidth(summary->width()))
                            .arg(summary->text())));
    QCOMPARE(summary->visibleRegion().boundingRect(), summary->rect());
    QVERIFY(summary->isVisible());
}

void DesignerLayoutTest::theLegendHidesNoData_data() {
    QTest::addColumn<Design>("design");
    // A legend in the plot's top left corner lay on the first positions of the one, and on the
    // worst-case and match bands of the other.
    QTest::newRow("12.3 kΩ") << designOf(12.3L, 24, 2, std::nullopt);
    QTest::newRow("48 positions with their bands") << designOf(100, 48, 1, 1);
}

void DesignerLayoutTest::theLegendHidesNoData() {
    QFETCH(Design, design);
    showComplete(design);
    // Kept in a variable for the whole loop, which uses its chart.
    const DesignPrintout printout = m_window->printing()->printout();
    // Both entries of a braced list must have the same type, hence the cast of the window's chart.
    for (QCustomPlot* chart : {static_cast<QCustomPlot*>(m_window->chart()), printout.chart}) {
        // Replotting lays the chart out, so that the rectangles read below are current.
        chart->replot();
        QVERIFY(chart->legend->visible());
        QVERIFY(chart->legend->itemCount() >= 2);
        // The axis rectangle's outer rect includes the axes' labels, so the legend has to clear
        // those too. Since a legend pushed off the chart would also pass this, the next check
        // keeps it inside the viewport.
        QVERIFY(!intersect(chart->legend->outerRect(), chart->axisRect()->outerRect()));
        QVERIFY(chart->viewport().contains(chart->legend->outerRect()));
    }
}

void DesignerLayoutTest::theMatchingTablesShowEveryColumn_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("labelLength");
    QTest::addColumn<QString>("locale");
    QTest::newRow("two channels") << 2 << 6 << "C";
    QTest::newRow("four channels") << 4 << 6 << "C";
    QTest::newRow("a comma locale") << 2 << 6 << "de_DE";
    QTest::newRow("labels of 120 characters") << 2 << 120 << "C";
}

void DesignerLayoutTest::theMatchingTablesShowEveryColumn() {
    QFETCH(int, channels);
    QFETCH(int, labelLength);
    QFETCH(QString, locale);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    cleanup();
    init();
    QLocale::setDefault(before);
    showComplete(test::benchDesign());
    std::vector<matching::MeasuredPart> parts = test::batchFor(*m_window->document(), 6);
    for (matching::MeasuredPart& part : parts) {
        // Gives each label exactly labelLength characters by padding first and cutting after: "A1"
        // becomes "A1xxxx" for 6, and a longer label loses its end.
        part.label = (part.label + std::string(std::size_t(labelLength), 'x'))
                         .substr(0, std::size_t(labelLength));
    }
    MeasuredBatch& batch = *m_window->document()->measuredBatch();
    // The channels are set before the parts are assigned, so that the assignment measured below is
    // made for this number.
    batch.setChannels(channels);
    QCOMPARE(batch.pasteText(test::listText(parts), "."), QString());
    // The assignment has to be finished before its page is measured, or the sheet's columns would
    // be judged without its results.
    QVERIFY(test::assignAndWait(batch));
    const MatchingView& matching = *m_window->matching();
    const QList<QPair<QWidget*, QTableView*>> pages = {
        {matching.partsPanel(), matching.partsPanel()->view()},
        {matching.assignmentPanel(), matching.assignmentPanel()->view()}};
    // The tab widget knows the page, while the columns belong to the table inside it, so both are
    // carried along.
    for (const auto& [page, view] : pages) {
        m_window->resultTabs()->setCurrentWidget(page);
        QCoreApplication::processEvents();
        const int needed = view->horizontalHeader()->length();
        QVERIFY2(needed <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 px for a view of %3")
                                .arg(view->objectName())
                                .arg(needed)
                                .arg(view->viewport()->width())));
    }
}

// Labels cut short in a narrow window show whole again once the window is widened.
void DesignerLayoutTest::cutLabelsShowWholeOnceThereIsRoom() {
    showComplete(test::benchDesign());
    const QSize wide = m_window->size();
    // Narrowed before the parts come in, so that the label columns get their first widths in a
    // window without room.
    m_window->resize(wide.width() / 2, wide.height());
    const MatchingView& matching = *m_window->matching();
    m_window->resultTabs()->setCurrentWidget(matching.partsPanel());
    QCoreApplication::processEvents();
    std::vector<matching::MeasuredPart> parts = test::batchFor(*m_window->document(), 6);
    for (matching::MeasuredPart& part : parts) {
        // Twenty more characters, to make the labels too long for the narrow window.
        part.label += " of the second strip";
    }
    MeasuredBatch& batch = *m_window->document()->measuredBatch();
    QCOMPARE(batch.pasteText(test::listText(parts), "."), QString());
    QVERIFY(test::assignAndWait(batch));
    const QList<QPair<QWidget*, int>> pages = {
        {matching.partsPanel(), int(MeasuredPartsModel::Label)},
        {matching.assignmentPanel(), int(AssignmentSheetModel::Label)}};
    // Brings the page to the front and lets its layout settle, then compares the label column's
    // width with the width its contents ask for.
    const auto cutShort = [&](const QPair<QWidget*, int>& page) {
        m_window->resultTabs()->setCurrentWidget(page.first);
        QCoreApplication::processEvents();
        const QTableView& view = page.first == matching.partsPanel()
                                     ? *matching.partsPanel()->view()
                                     : *matching.assignmentPanel()->view();
        // sizeHintForColumn() is protected in QTableView but public in its base class, so it is
        // called through a base reference.
        const QAbstractItemView& items = view;
        // A column of 90 px whose contents ask for 150 is cut short. One exactly as wide as its
        // hint is not.
        return view.horizontalHeader()->sectionSize(page.second) <
               items.sizeHintForColumn(page.second);
    };
    // Without this proof that the labels are cut at first, the check after widening could pass
    // with nothing tested.
    for (const auto& page : pages) {
        QVERIFY2(cutShort(page), "the narrow window cuts the labels short");
    }
    // The batch is not pasted again: the columns have to grow from the resize alone.
    m_window->resize(wide);
    for (const auto& page : pages) {
        QVERIFY2(!cutShort(page), "the wide window shows them whole");
    }
}

// Parts pasted while their tab is open, then assigned: the labels, spaces and all, and what
// each part is used as (a place, a spare, set aside) show whole, the table having room.
void DesignerLayoutTest::labelsAndUsesShowWholeWhereThereIsRoom_data() {
    QTest::addColumn<bool>("tabOpen");
    QTest::newRow("pasted with the tab open") << true;
    QTest::newRow("pasted with another tab open") << false;
}

void DesignerLayoutTest::labelsAndUsesShowWholeWhereThereIsRoom() {
    QFETCH(bool, tabOpen);
    showComplete(test::benchDesign());
    const MatchingView& matching = *m_window->matching();
    if (tabOpen) {
        m_window->resultTabs()->setCurrentWidget(matching.partsPanel());
    }
    QCoreApplication::processEvents();
    std::vector<matching::MeasuredPart> parts = test::batchFor(*m_window->document(), 3);
    for (matching::MeasuredPart& part : parts) {
        part.label += " of strip 2";
    }
    parts[1].measuredOhm *= 1.05L; // set aside, beyond the tolerance
    MeasuredBatch& batch = *m_window->document()->measuredBatch();
    QCOMPARE(batch.pasteText(test::listText(parts), "."), QString());
    QVERIFY(test::assignAndWait(batch));
    m_window->resultTabs()->setCurrentWidget(matching.partsPanel());
    QCoreApplication::processEvents();
    const QTableView& view = *matching.partsPanel()->view();
    QVERIFY(view.horizontalHeader()->length() <= view.viewport()->width());
    // Each on one line, as wide as the line, with the margins a cell gives its text.
    const int margins =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    for (const int column : {int(MeasuredPartsModel::Label), int(MeasuredPartsModel::Use)}) {
        QVERIFY2(!isCutShort(view, column),
                 qPrintable(view.model()->headerData(column, Qt::Horizontal).toString()));
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            const QString text = view.model()->index(row, column).data().toString();
            QVERIFY2(view.fontMetrics().horizontalAdvance(text) + margins <=
                         view.horizontalHeader()->sectionSize(column),
                     qPrintable(text));
        }
    }
}

// A label longer than its column holds (a short word, then a long run) fills the column on one
// line up to the cut, rather than showing its first word alone and wrapping the rest out of
// sight below the row.
void DesignerLayoutTest::aLongLabelShowsAsMuchAsItsColumnHolds() {
    showComplete(test::benchDesign());
    const MatchingView& matching = *m_window->matching();
    m_window->resultTabs()->setCurrentWidget(matching.partsPanel());
    QCoreApplication::processEvents();
    std::vector<matching::MeasuredPart> parts = test::batchFor(*m_window->document(), 3);
    for (matching::MeasuredPart& part : parts) {
        part.label += " ";
        part.label.resize(matching::kMaxLabelBytes, 'x');
    }
    QCOMPARE(m_window->document()->measuredBatch()->pasteText(test::listText(parts), "."),
             QString());
    QCoreApplication::processEvents();
    const QTableView& view = *matching.partsPanel()->view();
    QVERIFY(isCutShort(view, MeasuredPartsModel::Label));
    const QRect cell = view.visualRect(view.model()->index(0, MeasuredPartsModel::Label));
    QVERIFY(cell.width() > 200);
    const QImage shown = view.viewport()->grab().toImage();
    const QRect rightHalf(cell.center().x(), cell.top(), cell.width() / 2 - 4, cell.height());
    QVERIFY(test::countNearColour(shown, rightHalf, view.palette().color(QPalette::Text), 96) > 20);
}

void DesignerLayoutTest::aTableOfFiguresKeepsEachColumnToItsText_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QString>("view");
    Design relay = kindOf("relay", designOf(10, 24, 2, std::nullopt));
    relay.parameters.set(network::kRelaySectionsParameter, 8);
    relay.parameters.set(network::kRelayStepParameter, 0.5L);
    QTest::newRow("a relay's sections") << relay << "sections";
    QTest::newRow("a relay's codes") << relay << "positions";
    QTest::newRow("a series chain's positions")
        << designOf(100, 24, 2, std::nullopt) << "positions";
}

// No column of figures is stretched far from the rest of its row to fill the table's width: each
// is as wide as its text, give or take the header's few pixels.
void DesignerLayoutTest::aTableOfFiguresKeepsEachColumnToItsText() {
    QFETCH(Design, design);
    QFETCH(QString, view);
    showComplete(design);
    auto* table = m_window->findChild<QTableView*>(view);
    QTabWidget* tabs = m_window->resultTabs();
    tabs->setCurrentIndex(tabs->indexOf(table));
    QCoreApplication::processEvents();
    QVERIFY(table->horizontalHeader()->length() < table->viewport()->width());
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        QVERIFY2(table->horizontalHeader()->sectionSize(column) <=
                     textWidth(*table, column) + kHeaderSlack,
                 qPrintable(QStringLiteral("%1: %2 px for %3 px of text")
                                .arg(table->model()->headerData(column, Qt::Horizontal).toString())
                                .arg(table->horizontalHeader()->sectionSize(column))
                                .arg(textWidth(*table, column))));
    }
}

// The macro supplies main(). The .moc file included after it is needed because a Q_OBJECT class is
// defined in this .cpp.
STEPATT_QTEST_MAIN(DesignerLayoutTest)
#include "designer_layout_test.moc"
