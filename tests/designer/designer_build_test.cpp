// SPDX-License-Identifier: GPL-3.0-or-later
// What the designer gives a builder beyond the design: the order list with extra resistors to
// match, the relay's firmware table and the SPICE netlist of the shown position, each byte for
// byte as the report tool writes it for the saved design file.
#include "calc/network/relay.h"
#include "tests/designer/file_bytes.h"
#include "tests/designer/message_box_answer.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/designer_window.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/files/build_exports.h"
#include "ui/designer/form/design_form.h"
#include "ui/designer/results/bill_of_materials_model.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

using namespace stepatt;
using design::Design;

namespace {

using test::fileBytes;

// The "series" kind keeps Design's own defaults apart from the E96 series; the other kinds get a
// 10000 ohm impedance and a 47000 ohm load.
Design kindDesign(const QString& kind) {
    Design design;
    design.kind = kind.toStdString();
    design.series = "E96";
    if (kind != "series") {
        design.parameters.set(network::kImpedanceParameter, 10000);
        design.loadOhm = 47000;
        // Twelve positions 2 dB apart run from 0 to 22 dB, enough for the netlist test to select
        // row 5.
        design.law = design::EqualSteps{12, 2};
    }
    if (kind == "shunt" || kind == "ladder") {
        design.parameters.set(network::kMuteParameter, true);
    }
    if (kind == "relay") {
        // Five sections switch in 2^5 = 32 combinations. The firmware test counts on that number
        // when it checks the size of the export.
        design.parameters.set(network::kRelaySectionsParameter, 5);
        design.parameters.set(network::kRelayStepParameter, 1);
        // The L suffix keeps the literal at long double precision: 0.05 has no exact binary form
        // and would otherwise be rounded to double first.
        design.parameters.set(network::kRelayContactParameter, 0.05L);
        design.parameters.setChoice(network::kRoundingParameter, "search");
    }
    return design;
}

// What stepatt-report writes for the design file at `path` with `options`.
QByteArray toolOutput(const QString& path, const QStringList& options) {
    QProcess tool;
    tool.start(QStringLiteral(STEPATT_REPORT_TOOL), QStringList{"--design", path} + options);
    // waitForFinished() also returns false when the tool cannot be started or runs longer than 60
    // seconds, so the exit status and code are read only after a real end.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        // A failure comes back as text instead of stopping the test here. The caller's QCOMPARE
        // then fails and shows the tool's own message in place of the expected bytes.
        return "stepatt-report failed: " + tool.readAllStandardError();
    }
    return tool.readAllStandardOutput();
}

} // namespace

// Each test shows a design in a real window, exports from it and compares the bytes with a run of
// the report tool on the design saved to disk. The window and the tool share nothing but that file
// and the command line options.
class DesignerBuildTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Qt Test runs this after a failed test too, so the next init() does not meet a window left
    // over from the last one.
    void cleanup();

    void theFirmwareTableIsTheToolsBytes_data();
    void theFirmwareTableIsTheToolsBytes();
    void theNetlistOfTheShownPositionIsTheToolsBytes_data();
    void theNetlistOfTheShownPositionIsTheToolsBytes();
    void onlyARelayExportsAFirmwareTable();
    void buyingToMatchMultipliesEveryResistorOfTheOrderList();
    void aContactSpreadTypedBesideTheContactWidensTheWorstCase();

private:
    // An empty path means that saving failed; callers check for it before they start the tool.
    QString saveShown(const Design& design);

    // Built by init() and released by cleanup() for each test, so it is gone before m_dir, which
    // as the later member is destroyed first and takes its files with it.
    std::unique_ptr<DesignerWindow> m_window;
    QTemporaryDir m_dir;
};

void DesignerBuildTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

void DesignerBuildTest::init() {
    // Cleared before the window is constructed, so that nothing a former test stored there can
    // shape the new one.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "stepatt", "designer").clear();
    m_window = std::make_unique<DesignerWindow>();
    m_window->show();
}

void DesignerBuildTest::cleanup() {
    m_window->form()->setDesign(Design{}); // so that closing asks nothing
    m_window.reset();
}

// Shows `design` and saves it; its file's path.
QString DesignerBuildTest::saveShown(const Design& design) {
    m_window->form()->setDesign(design);
    // The same name serves each call, so a later save replaces the earlier design.
    const QString path = m_dir.filePath("built.stepatt");
    return m_window->saveTo(path) ? path : QString();
}

void DesignerBuildTest::theFirmwareTableIsTheToolsBytes_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("option");
    // The enum travels as an int, a type Qt Test columns already know, and is cast back where the
    // export is called.
    QTest::newRow("C header") << int(design::KindTexts::Firmware::CHeader) << "c";
    QTest::newRow("CSV") << int(design::KindTexts::Firmware::Csv) << "csv";
}

void DesignerBuildTest::theFirmwareTableIsTheToolsBytes() {
    QFETCH(int, form);
    QFETCH(QString, option);
    const QString designPath = saveShown(kindDesign("relay"));
    QVERIFY(!designPath.isEmpty());
    BuildExports& exports = *m_window->buildExports();
    QVERIFY(exports.firmwareHeaderAction()->isEnabled());
    QVERIFY(exports.firmwareCsvAction()->isEnabled());
    const QString path = m_dir.filePath("masks");
    QVERIFY(exports.exportFirmwareTo(path, design::KindTexts::Firmware(form)));
    const QByteArray exported = fileBytes(path);
    // 32 positions times 5 sections is 160, so an empty or badly shortened table fails here,
    // before the comparison with the tool.
    QVERIFY(exported.size() > 32 * 5);
    QCOMPARE(exported, toolOutput(designPath, {"--firmware", option}));
}

void DesignerBuildTest::theNetlistOfTheShownPositionIsTheToolsBytes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row"); // the table's row to select; -1: none selected
    for (const char* kind : {"series", "shunt", "ladder", "relay"}) {
        QTest::addRow("%s, none selected", kind) << kind << -1;
        QTest::addRow("%s, row 5", kind) << kind << 5;
    }
}

void DesignerBuildTest::theNetlistOfTheShownPositionIsTheToolsBytes() {
    QFETCH(QString, kind);
    QFETCH(int, row);
    const QString designPath = saveShown(kindDesign(kind));
    QVERIFY(!designPath.isEmpty());
    QTableView& table = *m_window->tableView();
    // With row -1 the selection is left alone, and the window must still have a shown position,
    // which the check below expects to be that of row 0.
    if (row >= 0) {
        table.setCurrentIndex(table.model()->index(row, 0));
    }
    const std::optional<std::size_t> position = m_window->shownPosition();
    QVERIFY(position);
    // The position the row shows, as the table numbers it: the tool's --spice takes that.
    const QString number = table.model()->index(row < 0 ? 0 : row, 0).data().toString();
    // Two numberings meet here: shownPosition() is an index into the design's positions, while the
    // table's first column holds the number a user reads. positionNumber() turns the first into
    // the second, and the tool is then asked for the same position.
    QCOMPARE(number.toLongLong(), m_window->analysis().worked.network->positionNumber(*position));
    QVERIFY(m_window->buildExports()->spiceAction()->isEnabled());
    const QString path = m_dir.filePath("position.cir");
    QVERIFY(m_window->buildExports()->exportSpiceTo(path));
    const QByteArray exported = fileBytes(path);
    QVERIFY(exported.startsWith("*"));
    QCOMPARE(exported, toolOutput(designPath, {"--spice", number}));
}

void DesignerBuildTest::onlyARelayExportsAFirmwareTable() {
    m_window->form()->setDesign(kindDesign("ladder"));
    BuildExports& exports = *m_window->buildExports();
    QVERIFY(!exports.firmwareHeaderAction()->isEnabled());
    // The disabled action has to say why it is disabled.
    QCOMPARE(exports.firmwareCsvAction()->statusTip(),
             QStringLiteral("Only a relay attenuator has a firmware table"));
    const QString path = m_dir.filePath("no-masks.h");
    test::ModalDialogGuard* guard = test::ModalDialogGuard::instance();
    guard->clearSeen();
    // The dialog opens inside the export call, so the expectation must be set first; clearSeen()
    // makes the count afterwards cover this call alone.
    guard->expectModalDialogs(1);
    // Called directly, past the disabled action: the export itself must refuse, with one dialog
    // and no file left behind.
    QVERIFY(!exports.exportFirmwareTo(path, design::KindTexts::Firmware::CHeader));
    QCOMPARE(guard->seenDialogs().size(), 1);
    QVERIFY(!QFile::exists(path));
}

// Unticked: exactly what the build takes. Ticked: 3 of each resistor (or as many as chosen),
// in the tab, in the export, byte for byte as the tool's --buy-per-part; the switch stays one.
void DesignerBuildTest::buyingToMatchMultipliesEveryResistorOfTheOrderList() {
    // Saved once, before the box is ticked. The tool can therefore learn how many to buy only from
    // its options.
    const QString designPath = saveShown(kindDesign("ladder"));
    QVERIFY(!designPath.isEmpty());
    auto* buy = m_window->findChild<QCheckBox*>(QStringLiteral("buyToMatch"));
    auto* count = m_window->findChild<QSpinBox*>(QStringLiteral("partsPerPart"));
    QVERIFY(buy && count);
    QVERIFY(!buy->isChecked());
    QVERIFY(!count->isEnabled());
    const BillOfMaterialsModel& bill = *m_window->billModel();
    // Both lambdas read the model anew at each call, so they follow the box and the count as these
    // change.
    const auto toBuy = [&bill](int row) {
        return bill.index(row, BillOfMaterialsModel::ToBuy).data().toInt();
    };
    const auto twoChannels = [&bill](int row) {
        return bill.index(row, BillOfMaterialsModel::AllChannels).data().toInt();
    };
    const int resistors = static_cast<int>(bill.bill().lines.size());
    // One row follows the resistors: the switch, at index `resistors`.
    QCOMPARE(bill.rowCount(), resistors + 1);
    for (int row = 0; row < resistors; ++row) {
        QCOMPARE(toBuy(row), twoChannels(row));
    }
    const QString path = m_dir.filePath("order.csv");
    QVERIFY(m_window->exportBillTo(path));
    QCOMPARE(fileBytes(path), toolOutput(designPath, {"--bill"}));

    buy->setChecked(true);
    QVERIFY(count->isEnabled());
    // Ticking the box alone gives 3 per part, with no number typed.
    QCOMPARE(m_window->document()->partsPerPart(), 3);
    for (int row = 0; row < resistors; ++row) {
        QCOMPARE(toBuy(row), 3 * twoChannels(row));
    }
    QCOMPARE(bill.index(resistors, BillOfMaterialsModel::ToBuy).data().toInt(), 1);
    QVERIFY(m_window->exportBillTo(path));
    QCOMPARE(fileBytes(path), toolOutput(designPath, {"--bill", "--will-match"}));

    // A line that needs 4 resistors for all channels now asks for 20.
    count->setValue(5);
    QCOMPARE(toBuy(0), 5 * twoChannels(0));
    QVERIFY(m_window->exportBillTo(path));
    QCOMPARE(fileBytes(path), toolOutput(designPath, {"--bill", "--buy-per-part", "5"}));

    // Unticking brings the factor back to 1, although the spin box was last set to 5.
    buy->setChecked(false);
    QCOMPARE(m_window->document()->partsPerPart(), 1);
    QCOMPARE(toBuy(0), twoChannels(0));
}

// Typed beside the contact field, the spread reaches the design, its worst case and the
// exports as the tool reads them from the saved file.
void DesignerBuildTest::aContactSpreadTypedBesideTheContactWidensTheWorstCase() {
    Design relay = kindDesign("relay");
    relay.tolerancePercent = 1;
    relay.trials = 1000;
    m_window->form()->setDesign(relay);
    // A copy, not a reference: the edit below replaces the analysis, and the old figures are
    // needed for the comparison.
    const std::vector<network::PositionFigures> before =
        m_window->analysis().worked.analysis.positions;
    auto* spread = m_window->findChild<QLineEdit*>(QStringLiteral("contactSpread"));
    QVERIFY(spread && spread->isEnabled());
    spread->selectAll();
    spread->insert(QStringLiteral("5")); // as typing does
    QCOMPARE(m_window->form()->design()->parameters.decimal(network::kRelayContactSpreadParameter),
             5.0L);
    // No event loop runs between the check and the wait, so the signal cannot slip past. When no
    // matching is pending the wait is skipped, since it could only time out.
    QSignalSpy complete(m_window.get(), &DesignerWindow::analysisShown);
    if (m_window->analysis().awaitsMatching()) {
        QVERIFY(complete.wait(20000));
    }
    const std::vector<network::PositionFigures>& after =
        m_window->analysis().worked.analysis.positions;
    QCOMPARE(after.size(), before.size());
    // The low end must drop by more than 0.0001 dB: from -0.1000 it has to fall below -0.1001, so
    // rounding noise does not pass as an effect.
    QVERIFY(after[0].worst->lowDb < before[0].worst->lowDb - 1e-4L);
    const QString designPath = m_dir.filePath("worn.stepatt");
    // Saved without saveShown(), which would set a design again and overwrite the typed spread.
    QVERIFY(m_window->saveTo(designPath));
    const QString path = m_dir.filePath("worn.json");
    QVERIFY(m_window->exportTo(path, ExportFormat::Json));
    const QByteArray exported = fileBytes(path);
    QVERIFY(exported.contains("\"contact_spread_ohm\": 5"));
    QCOMPARE(exported, toolOutput(designPath, {"--json"}));
    m_window->form()->setDesign(kindDesign("ladder"));
    QVERIFY(!spread->isEnabled());
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
STEPATT_QTEST_MAIN(DesignerBuildTest)
#include "designer_build_test.moc"
