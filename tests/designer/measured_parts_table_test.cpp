// SPDX-License-Identifier: GPL-3.0-or-later
// The measured parts' table as a builder types into it while measuring: Enter to the next line
// with the nominal value carried, a value that is no resistance refused with its line named,
// Delete, the locale's decimal mark, and the last column's word on every part.
#include "tests/designer/matching_helpers.h"
#include "tests/support/offscreen_main.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/matching/measured_batch.h"
#include "ui/designer/matching/measured_parts_model.h"
#include "ui/designer/matching/measured_parts_panel.h"
#include "ui/designer/matching/measured_parts_view.h"

#include <QApplication>
#include <QSignalSpy>
#include <QUndoStack>
#include <memory>

using namespace stepatt;
using matching::MeasuredPart;
using Parts = std::vector<MeasuredPart>;
using Column = MeasuredPartsModel::Column;

class MeasuredPartsTableTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enterTakesThePartAndGoesToTheNextLine();
    void aTypedCellThatNoPartCanHoldIsRefused_data();
    void aTypedCellThatNoPartCanHoldIsRefused();
    void anEditLeftAsItIsChangesNothing();
    void aValueBeingTypedStaysWhenFiguresComeIn();
    void deleteRemovesTheSelectedLinesInOneStep();
    void valuesReadAndShowInTheLocalesMark();
    void theLastColumnSaysWhereEachPartWent();
    void aLabelShowsEscapedAndEditsAsItIs_data();
    void aLabelShowsEscapedAndEditsAsItIs();

private:
    MeasuredPartsView& view() const { return *m_panel->view(); }
    MeasuredPartsModel& model() const { return *m_panel->model(); }
    MeasuredBatch& batch() const { return *m_document->measuredBatch(); }
    void type(const QString& text, Qt::Key end);
    void startAt(int row, Column column);

    std::unique_ptr<DesignDocument> m_document;
    std::unique_ptr<MeasuredPartsPanel> m_panel;
};

void MeasuredPartsTableTest::init() {
    m_document = std::make_unique<DesignDocument>();
    m_document->load(test::benchDesign(), test::benchDesign(), QString());
    m_panel = std::make_unique<MeasuredPartsPanel>(batch(), QList<QAction*>{});
    m_panel->resize(900, 400);
    m_panel->show();
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
}

void MeasuredPartsTableTest::cleanup() {
    m_panel.reset();
    m_document.reset();
}

void MeasuredPartsTableTest::startAt(int row, Column column) {
    view().setFocus();
    view().setCurrentIndex(model().index(row, column));
}

// The keys of `text`, then `end`, each into whatever has the focus: the table, or the editor that
// the first key opens.
void MeasuredPartsTableTest::type(const QString& text, Qt::Key end) {
    for (const QChar key : text) {
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    }
    QTest::keyClick(QApplication::focusWidget(), end);
    QCoreApplication::processEvents(); // the delegate closes its editor from the event loop
}

void MeasuredPartsTableTest::enterTakesThePartAndGoesToTheNextLine() {
    startAt(0, MeasuredPartsModel::Nominal);
    type("4k7", Qt::Key_Enter);
    // The new line lacks its measured value: Enter goes there, not down.
    QCOMPARE(view().currentIndex(), model().index(0, MeasuredPartsModel::Measured));
    QVERIFY(batch().parts().empty());
    type("4712", Qt::Key_Tab);
    type("bag 1", Qt::Key_Enter);
    QCOMPARE(batch().parts(), (Parts{{4700, 4712, "bag 1", 1}}));
    QCOMPARE(view().currentIndex(), model().index(1, MeasuredPartsModel::Label));
    // The next part is of the same value until another is typed.
    startAt(1, MeasuredPartsModel::Measured);
    QCOMPARE(model().index(1, MeasuredPartsModel::Nominal).data().toString(), "4.7 kΩ");
    type("4690", Qt::Key_Return);
    type("4.705k", Qt::Key_Return);
    QCOMPARE(view().currentIndex(), model().index(3, MeasuredPartsModel::Measured));
    QCOMPARE(batch().parts(),
             (Parts{{4700, 4712, "bag 1", 1}, {4700, 4690, "", 2}, {4700, 4705, "", 3}}));
    QCOMPARE(model().rowCount(), 4);
    // Each part typed in is a step of its own.
    QCOMPARE(m_document->undoStack()->count(), 4); // the label was a change of its own
    m_document->undoStack()->undo();
    QCOMPARE(batch().parts().size(), 2u);
    QCOMPARE(model().rowCount(), 3);
}

void MeasuredPartsTableTest::aTypedCellThatNoPartCanHoldIsRefused_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("letters") << int(MeasuredPartsModel::Measured) << "4k7x"
                             << "Line 1: the measured value \"4k7x\" is not a resistance (470, "
                                "4.7k, 4k7, 1M)";
    QTest::newRow("zero") << int(MeasuredPartsModel::Nominal) << "0"
                          << "Line 1: the nominal value \"0\" is not a resistance above 0 Ω";
    QTest::newRow("milli") << int(MeasuredPartsModel::Measured) << "4m7"
                           << "Line 1: the measured value \"4m7\" is not a resistance (470, "
                              "4.7k, 4k7, 1M)";
    QTest::newRow("nothing") << int(MeasuredPartsModel::Measured) << ""
                             << "Line 1: a part needs its value; Delete removes the line";
    QTest::newRow("a terminal's escape in the label")
        << int(MeasuredPartsModel::Label) << "\x1b[2J"
        << "Line 1: the label holds a control character";
    QTest::newRow("a label too long")
        << int(MeasuredPartsModel::Label) << QString(129, 'x')
        << "Line 1: the label is 129 bytes, more than the 128 a label may have";
}

void MeasuredPartsTableTest::aTypedCellThatNoPartCanHoldIsRefused() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    batch().pasteText("4k7,4712,a\n", ".");
    const Parts before = batch().parts();
    QVERIFY(!model().setData(model().index(0, column), text));
    QCOMPARE(m_panel->problem(), problem);
    QCOMPARE(batch().parts(), before);
    QCOMPARE(m_document->undoStack()->count(), 1);
    // What is typed next and taken clears it.
    QVERIFY(model().setData(model().index(0, MeasuredPartsModel::Label), "b"));
    QCOMPARE(m_panel->problem(), QString());
}

void MeasuredPartsTableTest::anEditLeftAsItIsChangesNothing() {
    batch().pasteText("4k7,4712.3456789,a\n", ".");
    const QModelIndex measured = model().index(0, MeasuredPartsModel::Measured);
    QCOMPARE(measured.data().toString(), "4.71235 kΩ");
    QVERIFY(model().setData(measured, measured.data(Qt::EditRole)));
    QCOMPARE(batch().parts()[0].measuredOhm, 4712.3456789L);
    QCOMPARE(m_document->undoStack()->count(), 1);
}

// The Monte Carlo's figures or an assignment come in while the builder types.
void MeasuredPartsTableTest::aValueBeingTypedStaysWhenFiguresComeIn() {
    batch().pasteText("4k7,4712,a\n", ".");
    startAt(0, MeasuredPartsModel::Measured);
    QTest::keyClick(QApplication::focusWidget(), '4');
    QTest::keyClick(QApplication::focusWidget(), '7');
    emit m_document->analysisChanged(true);
    type("01", Qt::Key_Enter);
    QCOMPARE(batch().parts()[0].measuredOhm, 4701.0L);
}

void MeasuredPartsTableTest::deleteRemovesTheSelectedLinesInOneStep() {
    batch().pasteText("1k,1k,a\n1k,1.001k,b\n1k,999,c\n1k,1.002k,d\n", ".");
    startAt(1, MeasuredPartsModel::Label);
    view().selectionModel()->select(model().index(3, MeasuredPartsModel::Nominal),
                                    QItemSelectionModel::Select);
    view().selectionModel()->select(model().index(1, MeasuredPartsModel::Label),
                                    QItemSelectionModel::Select);
    QTest::keyClick(&view(), Qt::Key_Delete);
    QCOMPARE(batch().parts(), (Parts{{1000, 1000, "a", 1}, {1000, 999, "c", 2}}));
    QCOMPARE(m_document->undoStack()->undoText(), QStringLiteral("Remove Measured Parts"));
    QCOMPARE(model().rowCount(), 3);
}

void MeasuredPartsTableTest::valuesReadAndShowInTheLocalesMark() {
    model().setLocale(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(model().setData(model().index(0, MeasuredPartsModel::Nominal), "4,7k"));
    QVERIFY(model().setData(model().index(0, MeasuredPartsModel::Measured), "4,7123 kΩ"));
    QCOMPARE(batch().parts(), (Parts{{4700, 4712.3L, "", 1}}));
    QCOMPARE(model().index(0, MeasuredPartsModel::Measured).data().toString(), "4,7123 kΩ");
    QCOMPARE(model().index(0, MeasuredPartsModel::Off).data().toString(), "+0,26 %");
}

void MeasuredPartsTableTest::theLastColumnSaysWhereEachPartWent() {
    Parts parts = test::batchFor(*m_document, 3);
    parts[1].measuredOhm = parts[1].nominalOhm * 0.985L;
    parts.push_back({3300, 3300, "stray", 0});
    batch().pasteText(test::listText(parts), ".");
    const auto use = [this](int row) {
        return model().index(row, MeasuredPartsModel::Use).data().toString();
    };
    const int stray = int(parts.size()) - 1;
    QCOMPARE(use(1), QStringLiteral("set aside: beyond 1 %"));
    QCOMPARE(use(stray), QStringLiteral("spare: not in the design"));
    QCOMPARE(use(0), QString());
    // A spare, not a problem: Assign runs with it, and it keeps the plain colour.
    QVERIFY(!model().index(stray, MeasuredPartsModel::Use).data(Qt::ForegroundRole).isValid());
    QVERIFY(test::assignAndWait(batch()));
    QCOMPARE(use(stray), QStringLiteral("spare: not in the design"));
    // R1 takes two of its three parts, one of them set aside: the third is none of its spares.
    const QStringList r1{"R1, channel 1", "R1, channel 2"};
    QVERIFY(r1.contains(use(0)) && r1.contains(use(2)) && use(0) != use(2));
    QCOMPARE(use(1), QStringLiteral("set aside: beyond 1 %"));
    int spares = 0;
    for (int row = 0; row < model().newRow(); ++row) {
        spares += use(row).startsWith("spare") ? 1 : 0;
    }
    QCOMPARE(spares, int(batch().currentAssignment()->matching.spares.size()));
    QCOMPARE(spares, 23 + 1); // one spare of each value but R1's, and the stray
    QVERIFY(model().index(1, MeasuredPartsModel::Use).data(Qt::ForegroundRole).isValid());
}

void MeasuredPartsTableTest::aLabelShowsEscapedAndEditsAsItIs_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "bag 3"
                           << "bag 3";
    QTest::newRow("C1 control sequence introducer") << QStringLiteral("\u009b2J") << "\\u009b2J";
    QTest::newRow("right-to-left override") << QStringLiteral("a\u202ecba") << "a\\u202ecba";
    QTest::newRow("left-to-right isolate") << QStringLiteral("\u2066x") << "\\u2066x";
    QTest::newRow("a formula is a label here") << "=1+1"
                                               << "=1+1";
}

// The table shows what a terminal shows of the label; its editor holds the label itself, so
// that an edit left as it is changes nothing.
void MeasuredPartsTableTest::aLabelShowsEscapedAndEditsAsItIs() {
    QFETCH(QString, label);
    QFETCH(QString, shown);
    QCOMPARE(batch().pasteText("4k7,4712," + label + "\n", "."), QString());
    const QModelIndex cell = model().index(0, MeasuredPartsModel::Label);
    QCOMPARE(cell.data().toString(), shown);
    QCOMPARE(cell.data(Qt::EditRole).toString(), label);
    QVERIFY(model().setData(cell, cell.data(Qt::EditRole)));
    QCOMPARE(QString::fromStdString(batch().parts()[0].label), label);
    QCOMPARE(m_document->undoStack()->count(), 1);
    // A new part's label typed in shows the same way.
    QVERIFY(model().setData(model().index(1, MeasuredPartsModel::Label), label));
    QCOMPARE(model().index(1, MeasuredPartsModel::Label).data().toString(), shown);
}

STEPATT_QTEST_MAIN(MeasuredPartsTableTest)
#include "measured_parts_table_test.moc"
