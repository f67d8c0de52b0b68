// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_pipeline.h"
#include "calc/network/balanced_parameters.h"
#include "calc/network/relay.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/charts/design_chart.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/results/bill_of_materials_model.h"
#include "ui/designer/results/design_table_model.h"
#include "ui/designer/results/design_texts.h"
#include "ui/designer/results/section_table_model.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

using namespace stepatt;
using design::Design;
using design::Figure;

namespace {

// Leaves the law, tolerance and trials as Design gives them, which the expectations below show to
// be 24 positions of 2 dB and no tolerance. The name is not checked, so an unknown kind such as
// "bogus" can be built too. A series chain is sized by its total, so its expected inputs line
// shows 100 kΩ and not the 10 kΩ set here.
Design kindDesign(const char* kind) {
    Design design;
    design.kind = kind;
    design.parameters.set(network::kImpedanceParameter, 10000);
    design.loadOhm = 47000;
    design.series = "E96";
    // Four sections starting at 1 dB give 2^4 = 16 codes, 0 to 15, and the row, point and part
    // counts expected of a relay below rest on that.
    if (design.kind == "relay") {
        design.parameters.set(network::kRelaySectionsParameter, 4);
        design.parameters.set(network::kRelayStepParameter, 1);
    }
    return design;
}

// Takes a copy, so the caller's design stays as it was. The capacitance brings the roll-off column
// and the tolerance brings the four columns of the Monte Carlo; the source adds no column of its
// own to the lists expected here.
Design withEveryFigure(Design design) {
    design.capacitancePf = 1000;
    design.parameters.set(network::kSourceParameter, 600);
    design.tolerancePercent = 1;
    design.trials = 1000;
    return design;
}

// A header may be broken over lines to keep its column narrow. simplified() turns such a break
// into one space, so the expected names can be written on one line.
QStringList headers(const QAbstractItemModel& model) {
    QStringList names;
    for (int column = 0; column < model.columnCount(); ++column) {
        names << model.headerData(column, Qt::Horizontal).toString().simplified();
    }
    return names;
}

// Finds the label by its object name and dereferences it at once, so the window must keep a QLabel
// named "summary".
QString summaryShown(const DesignerWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("summary"))->text();
}

} // namespace

// The designer with each kind of attenuator: the table's columns, a relay's codes and
// sections, the chart, the summary and the bill of materials follow what the kind gives, and
// the Monte Carlo of each kind's own network comes in.
class DesignerKindsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once before the tests, and init() and cleanup() around each row
    // of data. A slot ending in _data fills the table that the test of the same name reads with
    // QFETCH, so the two names must change together.
    void initTestCase();
    void init();
    void cleanup();

    void theTableShowsWhatTheKindGives_data();
    void theTableShowsWhatTheKindGives();
    void aRelayShowsItsCodesAndItsSections();
    void aPairShowsBothPartsAndTheirResult_data();
    void aPairShowsBothPartsAndTheirResult();
    void aStepWhereTheLevelDoesNotFallIsFlagged();
    void theChartFollowsTheKind_data();
    void theChartFollowsTheKind();
    void thePositionAxisTicksOnlyWholePositions_data();
    void thePositionAxisTicksOnlyWholePositions();
    void theSummaryFollowsTheKind_data();
    void theSummaryFollowsTheKind();
    void theInputsLineFollowsTheKind_data();
    void theInputsLineFollowsTheKind();
    void theBillNamesTheSwitch_data();
    void theBillNamesTheSwitch();
    void theMonteCarloOfEachKindsNetworkComesIn_data();
    void theMonteCarloOfEachKindsNetworkComesIn();
    void theBalancedChoiceFollowsTheKind_data();
    void theBalancedChoiceFollowsTheKind();

private:
    void showComplete(const Design& design);

    // Made in init() and destroyed in cleanup(), so that no row sees the design, the zoom or the
    // open tab of the row before. The temporary folder below it serves the whole run.
    std::unique_ptr<DesignerWindow> m_window;
    QTemporaryDir m_dir;
};

void DesignerKindsTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Has to come before the first init(), which clears the designer's settings: they must be kept
    // in the temporary folder by then.
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

void DesignerKindsTest::init() {
    // Cleared before the window is made, since it may read its settings while it is constructed.
    // The temporary QSettings is destroyed at the end of the statement, which writes the change
    // out.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
    m_window = std::make_unique<DesignerWindow>();
    m_window->show();
}

void DesignerKindsTest::cleanup() {
    m_window->document()->load(Design{}, Design{}, QString()); // so that closing asks nothing
    m_window.reset();
}

// The design as a file holds it, its Monte Carlo in.
void DesignerKindsTest::showComplete(const Design& design) {
    // The spy must exist before load(), because the first analysisShown comes during that call and
    // would otherwise be missed. The signal's argument is true once the shown analysis is
    // complete. A design without a tolerance has no Monte Carlo to wait for.
    QSignalSpy shown(m_window.get(), &DesignerWindow::analysisShown);
    m_window->document()->load(design, design, QString());
    QVERIFY(!shown.isEmpty());
    // Waiting without this check would run into the timeout for a design that was complete at
    // once, as no further signal need come.
    if (!shown.last().first().toBool()) {
        QVERIFY(shown.wait(20000));
    }
    QVERIFY(shown.last().first().toBool());
}

void DesignerKindsTest::theTableShowsWhatTheKindGives_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QStringList>("columns");
    const QStringList tolerance{"Worst low dB", "Worst high dB", "Spread dB (95 %)",
                                "Match dB (95 %)"};
    // The series chain's table as it has always been, with the noise of every kind.
    QTest::newRow("series chain") << Design{}
                                  << QStringList{"Position",     "Desired",   "Standard",
                                                 "Error %",      "Target dB", "Actual dB",
                                                 "Deviation dB", "Output Z",  "Input Z",
                                                 "Noise µV"};
    // The ten columns of the plain chain become fifteen: the roll-off follows the noise, then come
    // the tolerance's four.
    Design chain = withEveryFigure(Design{});
    QTest::newRow("series chain, every figure")
        << chain
        << QStringList{"Position",  "Desired",   "Standard",     "Error %",
                       "Target dB", "Actual dB", "Deviation dB", "Output Z",
                       "Input Z",   "Noise µV",  "Roll-off kHz"} +
               tolerance;
    // Shared by the shunt and the ladder. The two arms take the place of the chain's desired and
    // standard values and its error, and the input impedance comes before the output impedance.
    const QStringList arms{"Position", "Target dB",  "Actual dB", "Deviation dB", "Input Z",
                           "Output Z", "Series arm", "Shunt arm", "Noise µV"};
    QTest::newRow("shunt") << kindDesign("shunt") << arms;
    QTest::newRow("ladder, every figure")
        << withEveryFigure(kindDesign("ladder")) << arms + QStringList{"Roll-off kHz"} + tolerance;
    // A relay's table has no arms, as its resistors belong to sections and not to codes; those are
    // in the sections' tab.
    QTest::newRow("relay, every figure")
        << withEveryFigure(kindDesign("relay"))
        << QStringList{"Code",    "Mask",    "Hex",      "Target dB", "Actual dB",   "Deviation dB",
                       "Step dB", "Input Z", "Output Z", "Noise µV",  "Roll-off kHz"} +
               tolerance;
}

void DesignerKindsTest::theTableShowsWhatTheKindGives() {
    QFETCH(Design, design);
    QFETCH(QStringList, columns);
    showComplete(design);
    const DesignTableModel& table = *m_window->tableModel();
    // Compares the order of the columns as well as their names.
    QCOMPARE(headers(table), columns);
    // Every cell of every figure has something to show once the Monte Carlo is in, but the
    // step before code 0.
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            // The comparison works both ways: the step of code 0 must be empty, and any other
            // empty cell fails. A kind without a step column never sets the flag, so all its cells
            // must be filled.
            const bool first = row == 0 && table.figureOf(column) == Figure::Step;
            QCOMPARE(table.index(row, column).data().toString().isEmpty(), first);
        }
    }
}

void DesignerKindsTest::aPairShowsBothPartsAndTheirResult_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<bool>("sections"); // the pairs are in the sections' tab
    Design chain;
    // Neighbouring E12 values lie about 20 % apart, so single values miss by far more than the 0.1
    // % that the test sets as the limit for using two parts. A finer series could leave too few
    // pairs to find.
    chain.series = "E12";
    QTest::newRow("series chain") << chain << false;
    for (const char* kind : {"shunt", "ladder", "relay"}) {
        Design design = kindDesign(kind);
        design.series = "E12";
        QTest::newRow(kind) << design << (design.kind == "relay");
    }
}

// "1 kΩ ∥ 6.8 kΩ = 871.795 Ω": where a value is two parts the table shows both and what they
// give; without two parts no cell does.
void DesignerKindsTest::aPairShowsBothPartsAndTheirResult() {
    QFETCH(Design, design);
    QFETCH(bool, sections);
    // Anchored at both ends, so the whole cell has to be a pair with its result. "1 kΩ ∥ 6.8 kΩ =
    // 871.795 Ω" matches, as would two parts in series joined by "+", while a lone "12.7 kΩ" does
    // not.
    const QRegularExpression pair(
        QStringLiteral("^\\S+ [kM]?Ω (∥|\\+) \\S+ [kM]?Ω = \\S+ [kM]?Ω$"));
    // Counts afresh at each call, in whichever model holds the resistors: the sections' for a
    // relay, the main table's for the other kinds.
    const auto pairs = [&] {
        const QAbstractItemModel& model =
            sections ? *m_window->sectionsView()->model() : *m_window->tableModel();
        int found = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                found += pair.match(model.index(row, column).data().toString()).hasMatch() ? 1 : 0;
            }
        }
        return found;
    };
    showComplete(design);
    QCOMPARE(pairs(), 0);
    // The same design is shown again with only this limit added, so the pairs that now appear can
    // come from nothing else.
    design.twoPartAbovePercent = 0.1L;
    showComplete(design);
    QVERIFY(pairs() > 0);
}

// The codes in their own tab, one row each with its relays' mask; the sections in a tab of
// their own, the termination last; Copy takes the table of the tab on top.
void DesignerKindsTest::aRelayShowsItsCodesAndItsSections() {
    QTabWidget* tabs = m_window->resultTabs();
    const int sectionsTab = tabs->indexOf(m_window->sectionsView());
    // The new window starts with the default design, a series chain, which has no sections.
    QVERIFY(!tabs->isTabVisible(sectionsTab));
    showComplete(kindDesign("relay"));
    QCOMPARE(tabs->tabText(tabs->indexOf(m_window->tableView())), QStringLiteral("Codes"));
    QVERIFY(tabs->isTabVisible(sectionsTab));

    const DesignTableModel& codes = *m_window->tableModel();
    // The row number is the code, so row 5 below is code 5, or 4 + 1, with the mask 0101, and row
    // 13 is 8 + 4 + 1, which is 0xd. The mask is padded to one digit a relay, the largest section
    // first.
    QCOMPARE(codes.rowCount(), 16);
    const int mask = codes.columnOf(Figure::Mask);
    const int hex = codes.columnOf(Figure::MaskHex);
    QCOMPARE(codes.index(0, 0).data().toString(), QStringLiteral("0"));
    QCOMPARE(codes.index(5, mask).data().toString(), QStringLiteral("0101"));
    QCOMPARE(codes.index(13, hex).data().toString(), QStringLiteral("0xd"));

    const QAbstractItemModel& sections = *m_window->sectionsView()->model();
    // Four sections and the termination. The sections double from 1 dB, so row 3 is 1 dB × 2^3 = 8
    // dB.
    QCOMPARE(sections.rowCount(), 5);
    QCOMPARE(sections.index(0, SectionTableModel::Db).data().toString(), QStringLiteral("1.00"));
    QCOMPARE(sections.index(3, SectionTableModel::Db).data().toString(), QStringLiteral("8.00"));
    QCOMPARE(sections.index(4, SectionTableModel::Section).data().toString(), QStringLiteral("Rt"));
    // The termination is a single resistor to ground, so it has no series value. In parallel with
    // the 47 kΩ load it has to give 10 kΩ: 1 / (1/10 − 1/47) is about 12.70 kΩ, and E96 has 12.7
    // kΩ.
    QVERIFY(sections.index(4, SectionTableModel::SeriesStandard).data().toString().isEmpty());
    QCOMPARE(sections.index(4, SectionTableModel::ShuntStandard).data().toString(),
             QStringLiteral("12.7 kΩ"));

    tabs->setCurrentIndex(sectionsTab);
    // One header line and five sections make six lines. Skipping empty parts keeps a newline at
    // the end from counting as a line. The codes' table likewise gives 1 + 16 = 17.
    QCOMPARE(m_window->tableText().split('\n', Qt::SkipEmptyParts).size(), 6);
    tabs->setCurrentIndex(tabs->indexOf(m_window->tableView()));
    QCOMPARE(m_window->tableText().split('\n', Qt::SkipEmptyParts).size(), 17);

    // Back to a rotary kind: no sections.
    showComplete(kindDesign("ladder"));
    // The tab was made visible by the relay above, so this shows that loading another kind hides
    // it again and restores the title of the main table.
    QVERIFY(!tabs->isTabVisible(sectionsTab));
    QCOMPARE(tabs->tabText(tabs->indexOf(m_window->tableView())), QStringLiteral("Positions"));
}

// Of 5 sections of 0.5 dB in E3 the level rises from code 15 to code 16.
void DesignerKindsTest::aStepWhereTheLevelDoesNotFallIsFlagged() {
    Design design = kindDesign("relay");
    // The sections are 0.5, 1, 2, 4 and 8 dB. Code 15 uses the first four for 7.5 dB and code 16
    // only the last for 8 dB, so the rounding errors of all five meet in this one step. E3 is
    // coarse enough for them to outweigh the 0.5 dB between the two codes.
    design.parameters.set(network::kRelaySectionsParameter, 5);
    design.parameters.set(network::kRelayStepParameter, 0.5L);
    design.series = "E3";
    showComplete(design);
    const DesignTableModel& codes = *m_window->tableModel();
    const int step = codes.columnOf(Figure::Step);
    // Starts at code 1, as code 0 has no step before it.
    for (int row = 1; row < codes.rowCount(); ++row) {
        const QModelIndex cell = codes.index(row, step);
        const bool flagged = row == 16;
        // The mark, the tooltip and the background must agree in every row, so a flag on a wrong
        // code fails as surely as a missing one at 16.
        QCOMPARE(cell.data().toString().endsWith(DesignTableModel::kUnbuyableMark), flagged);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString().startsWith("Not monotonic"), flagged);
        QCOMPARE(cell.data(Qt::BackgroundRole).isValid(), flagged);
    }
    QVERIFY2(summaryShown(*m_window).contains("not monotonic at 16"),
             qPrintable(summaryShown(*m_window)));
}

void DesignerKindsTest::theChartFollowsTheKind_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QString>("positions");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("rightPoints");
    QTest::newRow("series chain") << Design{} << "Position (1 at the ground end)"
                                  << "Output impedance (kΩ)" << 24;
    QTest::newRow("ladder") << kindDesign("ladder") << "Position (1 at the most attenuation)"
                            << "Output impedance (kΩ)" << 24;
    // A step from each code but the first.
    QTest::newRow("relay") << kindDesign("relay") << "Code"
                           << "Step size (dB)" << 15;
}

void DesignerKindsTest::theChartFollowsTheKind() {
    QFETCH(Design, design);
    QFETCH(QString, positions);
    QFETCH(QString, right);
    QFETCH(int, rightPoints);
    showComplete(design);
    DesignChart* chart = m_window->chart();
    QCOMPARE(chart->xAxis->label(), positions);
    QCOMPARE(chart->yAxis2->label(), right);
    // The right axis shows the output impedance of a rotary kind, one point a position, and the
    // step size of a relay, one point fewer than its 16 codes.
    QCOMPARE(chart->rightGraph()->dataCount(), rightPoints);
    // The deviation has a point for each row whatever the kind, code 0 of a relay included.
    QCOMPARE(chart->deviationGraph()->dataCount(), m_window->tableModel()->rowCount());
    if (design.kind == "relay") {
        // The step sizes, about 1 dB each.
        const auto& steps = *chart->rightGraph()->data();
        for (auto point = steps.constBegin(); point != steps.constEnd(); ++point) {
            QVERIFY2(std::fabs(point->value - 1) < 0.2, qPrintable(QString::number(point->value)));
        }
    }
}

void DesignerKindsTest::thePositionAxisTicksOnlyWholePositions_data() {
    QTest::addColumn<int>("positions");
    QTest::addColumn<double>("zoomTo"); // the span the view is zoomed to; 0: as fitted
    // Short tables are where a readable step falls below one position; 24 positions stand for the
    // usual length.
    for (const int positions : {2, 3, 4, 6, 9, 12, 24}) {
        QTest::addRow("%d positions", positions) << positions << 0.0;
    }
    QTest::newRow("zoomed to two positions") << 24 << 2.0;
    QTest::newRow("zoomed to five positions") << 24 << 5.0;
}

// The readable steps of an axis (1, 2, 2.5, 5, ...) put ticks at 2.5 and 7.5 on a short range;
// between two positions there is nothing to mark.
void DesignerKindsTest::thePositionAxisTicksOnlyWholePositions() {
    QFETCH(int, positions);
    QFETCH(double, zoomTo);
    Design design;
    design.law = design::EqualSteps{positions, 2};
    // Set through the form and not with showComplete(): the ticks depend on the positions alone,
    // so there is no Monte Carlo to wait for.
    m_window->form()->setDesign(design);
    DesignChart* chart = m_window->chart();
    if (zoomTo > 0) {
        // Starts between two positions on purpose. A span of 2 covers 3.3 to 5.3, where only 4 and
        // 5 may be ticked, and a span of 5 covers 3.3 to 8.3, with 4 to 8.
        chart->xAxis->setRange(3.3, 3.3 + zoomTo);
    }
    // QCustomPlot works out its ticks while it replots, so tickVector() would still hold those of
    // the earlier range without this.
    chart->replot();
    const QVector<double> ticks = chart->xAxis->tickVector();
    // Without a tick the loop below would pass having checked nothing.
    QVERIFY(!ticks.isEmpty());
    for (const double tick : ticks) {
        QVERIFY2(tick == std::floor(tick), qPrintable(QString::number(tick)));
    }
}

void DesignerKindsTest::theSummaryFollowsTheKind_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("saysNot");
    QTest::newRow("series chain") << Design{}
                                  << QStringList{"Largest resistor error", "actual total"}
                                  << QStringList{"insertion loss", "input impedance", "steps"};
    Design ladder = kindDesign("ladder");
    // The source and the rounding in pairs each add a phrase expected below: the insertion loss
    // and "Rounded in pairs".
    ladder.parameters.set(network::kSourceParameter, 600);
    ladder.parameters.setChoice(network::kRoundingParameter, "pair");
    QTest::newRow("ladder from a source")
        << ladder
        << QStringList{"Insertion loss", "input impedance", "Rounded in pairs",
                       "two poles of the switch"}
        << QStringList{"Largest resistor error", "steps"};
    QTest::newRow("shunt") << kindDesign("shunt") << QStringList{"make before it breaks"}
                           << QStringList{"Largest resistor error"};
    Design relay = kindDesign("relay");
    // The search is chosen so that the summary also compares its result with what the nearest
    // values give.
    relay.parameters.setChoice(network::kRoundingParameter, "search");
    QTest::newRow("relay by the search") << relay
                                         << QStringList{" at code ",
                                                        "steps ",
                                                        "every step falls",
                                                        "input impedance",
                                                        "largest output impedance",
                                                        "energise the relays",
                                                        "the nearest values give"}
                                         << QStringList{"Largest resistor error"};
}

void DesignerKindsTest::theSummaryFollowsTheKind() {
    QFETCH(Design, design);
    QFETCH(QStringList, says);
    QFETCH(QStringList, saysNot);
    showComplete(design);
    const QString summary = summaryShown(*m_window);
    // The match is case-sensitive and by part of the text, so figures may change without touching
    // these lists, but a phrase moved to the start of a sentence has to change here as well.
    for (const QString& part : says) {
        QVERIFY2(summary.contains(part), qPrintable(part + " in: " + summary));
    }
    for (const QString& part : saysNot) {
        QVERIFY2(!summary.contains(part), qPrintable(part + " in: " + summary));
    }
}

// The line of a design's inputs, as the printouts head their pages with it: the kind's title
// unless it is sized by a total, the kind's own phrases before the series; a kind not in the
// list is named as such, never taken for another.
void DesignerKindsTest::theInputsLineFollowsTheKind_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QString>("line");
    Design relay = kindDesign("relay");
    // Copied before the changes, so the plain relay keeps its own row. The contacts' phrase comes
    // before the series and the rounding's after it.
    Design worn = relay;
    worn.parameters.set(network::kRelayContactParameter, 0.5L);
    worn.parameters.setChoice(network::kRoundingParameter, "search");
    Design shunt = kindDesign("shunt");
    shunt.parameters.set(network::kMuteParameter, 1);
    QTest::newRow("series chain")
        << kindDesign("series")
        << QStringLiteral("100 kΩ, 24 positions, 2 dB per step, E96, load 47 kΩ, no tolerance");
    QTest::newRow("shunt with mute")
        << shunt
        << QStringLiteral("Shunt, 10 kΩ, 24 positions, 2 dB per step, mute, "
                          "E96, load 47 kΩ, no tolerance");
    QTest::newRow("ladder") << kindDesign("ladder")
                            << QStringLiteral("Ladder, 10 kΩ, 24 positions, 2 dB per step, E96, "
                                              "load 47 kΩ, no tolerance");
    QTest::newRow("relay")
        << relay
        << QStringLiteral("Relay, 10 kΩ, 4 sections of 1 dB, E96, load 47 kΩ, no tolerance");
    QTest::newRow("relay with contacts")
        << worn
        << QStringLiteral("Relay, 10 kΩ, 4 sections of 1 dB, contacts 0.5 Ω, E96, rounding search, "
                          "load 47 kΩ, no tolerance");
    // The message takes the place of the whole line: no impedance, series or load is given for a
    // kind that is not known.
    QTest::newRow("unknown") << kindDesign("bogus")
                             << QStringLiteral("the kind \"bogus\" is not one of series, shunt, "
                                               "ladder, relay");
}

void DesignerKindsTest::theInputsLineFollowsTheKind() {
    QFETCH(Design, design);
    QFETCH(QString, line);
    // Calls the text function directly, without the window. The C locale is passed in so that "0.5
    // Ω" has a decimal point on any machine.
    QCOMPARE(inputsText(design, QLocale::c()), line);
}

void DesignerKindsTest::theBillNamesTheSwitch_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<int>("perChannel");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("series chain") << Design{} << 24
                                  << QStringList{"Switch: 24 positions, 1 pole per channel, 2 for "
                                                 "two channels."};
    QTest::newRow("shunt") << kindDesign("shunt") << 24
                           << QStringList{"Switch: 24 positions, 1 pole per channel",
                                          "make-before-break"};
    Design muted = kindDesign("ladder");
    // The mute takes a position of its own, which makes 25 of the 24. The ladder has two arms a
    // position, so 2 × 25 − 2 wires = 48 resistors.
    muted.parameters.set(network::kMuteParameter, true);
    QTest::newRow("ladder with a mute")
        << muted << 48 // two a position of 25, but the top's series arm and the mute's shunt: wires
        << QStringList{"Switch: 25 positions, 2 poles per channel, 4 for two channels."};
    // Two resistors in each of the four sections and the termination make 2 × 4 + 1 = 9.
    QTest::newRow("relay") << kindDesign("relay") << 9
                           << QStringList{"Switch: 4 relays.", "DPDT", "energise the relays"};
}

void DesignerKindsTest::theBillNamesTheSwitch() {
    QFETCH(Design, design);
    QFETCH(int, perChannel);
    QFETCH(QStringList, says);
    showComplete(design);
    const BillOfMaterialsModel& bill = *m_window->billModel();
    QCOMPARE(bill.bill().partsPerChannel, perChannel);
    // The caption is checked against the same number as the bill itself, so the two cannot drift
    // apart: a relay has to say 9 per channel and 18 for two.
    QVERIFY(bill.caption().contains(QStringLiteral("%1 resistors per channel, %2 for two channels")
                                        .arg(perChannel)
                                        .arg(2 * perChannel)));
    for (const QString& part : says) {
        QVERIFY2(bill.switchCaption().contains(part), qPrintable(bill.switchCaption()));
    }
}

void DesignerKindsTest::theMonteCarloOfEachKindsNetworkComesIn_data() {
    QTest::addColumn<Design>("design");
    for (const char* kind : {"series", "shunt", "ladder", "relay"}) {
        Design design = kindDesign(kind);
        design.parameters.set(network::kSourceParameter, 600);
        // The tolerance is what makes a Monte Carlo run at all; without it the rows would have no
        // matching figures to compare.
        design.tolerancePercent = 1;
        design.trials = 2000;
        QTest::newRow(kind) << design;
    }
}

// What comes in is the kind's own Monte Carlo: the figures calc gives for its network.
void DesignerKindsTest::theMonteCarloOfEachKindsNetworkComesIn() {
    QFETCH(Design, design);
    showComplete(design);
    const design::DesignAnalysis& analysis = m_window->analysis();
    // Run again here on the worked design that the window shows. The figures can only be equal if
    // both runs make the same draws on the same network, so a window that simulated another kind's
    // network would fail.
    const ToleranceAnalysis expected = design::runMonteCarlo(analysis.worked, 1);
    // One tap for each row, in the same order, which lets the loop read both by one index.
    QCOMPARE(expected.taps.size(), analysis.rows.size());
    for (std::size_t i = 0; i < analysis.rows.size(); ++i) {
        const design::PositionRow& row = analysis.rows[i];
        // Checked before it is dereferenced below, since a row has no matching figures until the
        // Monte Carlo is in.
        QVERIFY(row.matching);
        QCOMPARE(row.matching->matchP95Db, expected.taps[i].matchP95Db);
        QCOMPARE(row.matching->spreadP95Db, expected.taps[i].spreadP95Db);
    }
    QVERIFY(summaryShown(*m_window).contains("worst channel match"));
}

void DesignerKindsTest::theBalancedChoiceFollowsTheKind_data() {
    QTest::addColumn<Design>("design");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("hOffered");
    for (const char* kind : {"series", "relay"}) {
        QTest::newRow(qPrintable(QString(kind) + ", unbalanced"))
            << kindDesign(kind) << "no" << false;
        QTest::newRow(qPrintable(QString(kind) + ", legs"))
            << withEveryFigure(kindDesign(kind)) << "legs" << false;
    }
    for (const char* kind : {"shunt", "ladder"}) {
        // Without a tolerance, unlike the H form's rows and the legs of the series chain and the
        // relay, so these rows expect the common-mode gain but no CMRR.
        QTest::newRow(qPrintable(QString(kind) + ", legs")) << kindDesign(kind) << "legs" << true;
        QTest::newRow(qPrintable(QString(kind) + ", an H form"))
            << withEveryFigure(kindDesign(kind)) << "h" << true;
    }
}

// Every kind may be balanced in legs, the shunt and the ladder in an H form too; the
// common-mode impedance is used only by a balanced design, which the pipeline designs as such.
void DesignerKindsTest::theBalancedChoiceFollowsTheKind() {
    QFETCH(Design, design);
    QFETCH(QString, form);
    QFETCH(bool, hOffered);
    // The form is set on the design before it is loaded, so the combo box has to take it from the
    // document and not from a user's choice.
    design.parameters.setChoice(network::kBalancedParameter, form.toStdString());
    showComplete(design);
    auto* balanced =
        qobject_cast<QComboBox*>(m_window->form()->input(network::kBalancedParameter.key));
    QVERIFY(balanced);
    QVERIFY(balanced->isEnabled());
    QCOMPARE(balanced->currentText(), form);
    const auto* items = qobject_cast<const QStandardItemModel*>(balanced->model());
    QCOMPARE(items->item(balanced->findText("legs"))->isEnabled(), true);
    // An H form stays in the list for the kinds that cannot have it, only disabled. findText()
    // therefore finds it in every row, and the enabled flag is what tells the kinds apart.
    QCOMPARE(items->item(balanced->findText("h"))->isEnabled(), hOffered);
    QCOMPARE(m_window->form()->input(network::kCommonModeParameter.key)->isEnabled(), form != "no");
    // The form gives a design only when it can make one from its fields, so this comes before the
    // dereference. The equality after it shows that loading into the form and reading back loses
    // nothing, the balanced choice included.
    QVERIFY(m_window->form()->design());
    QCOMPARE(*m_window->form()->design(), design);
    const design::DesignInputs inputs(design);
    // Takes the design through the calculation without the window, to see that an unbalanced
    // choice leaves no balanced network and the other two make one.
    const design::WorkedDesign worked = design::workDesign(design::designRequest(design, inputs));
    QCOMPARE(worked.balanced != nullptr, form != "no");
    // A balanced table gains the common-mode gain and, with a tolerance, the CMRR, each cell
    // filled once the Monte Carlo is in.
    const DesignTableModel& table = *m_window->tableModel();
    const QStringList columns = headers(table);
    QCOMPARE(columns.contains("CM gain dB"), form != "no");
    QCOMPARE(columns.contains("CMRR dB (95 %)"), form != "no" && design.tolerancePercent);
    for (const QString& header : {QStringLiteral("CM gain dB"), QStringLiteral("CMRR dB (95 %)")}) {
        const int column = static_cast<int>(columns.indexOf(header));
        // indexOf() gives −1 for a column that the table does not have, and the condition then
        // skips the loop; whether the column ought to be there was settled just above.
        for (int row = 0; column >= 0 && row < table.rowCount(); ++row) {
            QVERIFY2(!table.index(row, column).data().toString().isEmpty(), qPrintable(header));
        }
    }
    // Null for "no", which has no form to name. For the others the name must come back as chosen,
    // so legs worked as an H form would fail.
    if (worked.balanced) {
        QCOMPARE(network::balancedFormName(worked.balanced->form()), form.toStdString());
    }
}

STEPATT_QTEST_MAIN(DesignerKindsTest)
#include "designer_kinds_test.moc"
