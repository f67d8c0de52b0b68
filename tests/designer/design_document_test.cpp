// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/design/design_file.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/document/tolerance_runner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <functional>

using namespace stepatt;
using design::Design;

// The undo cases carry their edits as a data column of this type, and QTest::addColumn and QFETCH
// go through Qt's meta-type system. The declaration stands at global scope, as Qt asks, so it
// spells out the type that Step names below.
Q_DECLARE_METATYPE(std::function<void(DesignDocument&)>)

namespace {

using Step = std::function<void(DesignDocument&)>;

// A default design but for its total. The default total is 100 kΩ, so withTotal(100) equals
// Design{}, while 4, 22 and 47 each differ from it.
Design withTotal(long double totalKohm) {
    Design design;
    design.totalKohm = totalKohm;
    return design;
}

Design withSeries(Design design, const char* series) {
    design.series = series;
    return design;
}

// The tolerance is what makes an analysis wait for a Monte Carlo; the default design has none and
// is complete at once. The number of trials sets how long the run takes.
Design toleranceDesign(std::int64_t trials) {
    Design design;
    design.series = "E96";
    design.tolerancePercent = 1;
    design.trials = trials;
    return design;
}

// 100 kΩ in 12 positions of 1 dB on E6: the series is too coarse for these steps, and a part
// comes out negative, which the Monte Carlo does not take.
Design negativePartDesign() {
    Design design;
    design.law = design::EqualSteps{12, 1};
    design.series = "E6";
    // Without a tolerance there would be no Monte Carlo to refuse, and the negative part would go
    // unreported.
    design.tolerancePercent = 1;
    design.trials = 1000;
    return design;
}

// Waits for the analysis of the document's design to be complete: its Monte Carlo in.
bool settles(DesignDocument& document) {
    QSignalSpy changes(&document, &DesignDocument::analysisChanged);
    // An analysis already complete must not be waited for: no further signal would come, and the
    // wait would run out its 20 seconds and return false.
    return !document.analysis().awaitsMatching() || changes.wait(20000);
}

} // namespace

// The designer's document without any window: the design, its analysis and Monte Carlo, its
// file and the undo history of the user's changes, with the modified mark following them.
class DesignDocumentTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this before the first test, and a failure here keeps the tests from running at
    // all.
    void initTestCase();

    void startsWithTheDefaultDesignUnmodified();
    void anEditAnalysesTheNewDesignAndMarksItModified();
    // QTest pairs this slot with the test by its _data suffix and runs the test once per row.
    void undoAndRedoFollowTheEdits_data();
    void undoAndRedoFollowTheEdits();
    void anEditBackToWhereItStartedLeavesNoStep();
    void savingMakesTheDesignTheSavedOne();
    void openingLoadsTheFileWithoutHistory();
    void aFileThatCannotBeReadLeavesTheDocumentAsItWas();
    void theMonteCarloOfTheLatestDesignComesIn();
    void aMonteCarloThatCannotRunSaysWhy();
    void theBillOfMaterialsIsWrittenAsAnOrderList();

private:
    // Shared by the tests and removed with its files at the end. Each test that writes uses a file
    // name of its own, so none depends on another having run.
    QTemporaryDir m_dir;
};

void DesignDocumentTest::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void DesignDocumentTest::startsWithTheDefaultDesignUnmodified() {
    DesignDocument document;
    QCOMPARE(document.design(), Design{});
    QCOMPARE(document.analysis().rows.size(), 24u);
    QVERIFY(!document.isModified());
    QVERIFY(document.filePath().isEmpty());
    QVERIFY(!document.undoStack()->canUndo());
}

void DesignDocumentTest::anEditAnalysesTheNewDesignAndMarksItModified() {
    DesignDocument document;
    // The spies are connected before the edit, so their counts of 1 below are the edit's own
    // signals.
    QSignalSpy designs(&document, &DesignDocument::designChanged);
    QSignalSpy analyses(&document, &DesignDocument::analysisChanged);
    QSignalSpy modified(&document, &DesignDocument::modifiedChanged);
    const std::uint64_t generation = document.generation();
    document.edit(withTotal(47), "Total");
    QCOMPARE(document.design().totalKohm, 47.0L);
    QCOMPARE(document.analysis().design, document.design());
    QCOMPARE(document.generation(), generation + 1);
    QCOMPARE(designs.size(), 1);
    QCOMPARE(analyses.size(), 1);
    QCOMPARE(analyses.first().first().toBool(), true); // no tolerance: nothing more to come
    QCOMPARE(modified.size(), 1);
    QVERIFY(document.isModified());
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Set Total"));
    // The same design again is no change.
    document.edit(withTotal(47), "Total");
    // Still 1, as the count runs on from the first edit: an equal design sends no second signal.
    QCOMPARE(designs.size(), 1);
    // A design given as a whole.
    document.replaceDesign(withTotal(22));
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Set Design"));
}

// Each row gives the edits, the steps they must leave on the undo stack, and the design that a
// single undo from the end must bring back.
void DesignDocumentTest::undoAndRedoFollowTheEdits_data() {
    QTest::addColumn<Step>("edits");
    QTest::addColumn<int>("steps");
    QTest::addColumn<Design>("oneUndoBack");
    // The keys typed into one field are one step until the edit ends.
    QTest::newRow("one field typed") << Step([](DesignDocument& d) {
        // The total goes 100, 4, 47 under one name, so the single undo skips 4 and returns to the
        // default.
        d.edit(withTotal(4), "Total");
        d.edit(withTotal(47), "Total");
    }) << 1 << Design{};
    QTest::newRow("one field, two edits") << Step([](DesignDocument& d) {
        d.edit(withTotal(4), "Total");
        d.closeEditStep();
        d.edit(withTotal(47), "Total");
    }) << 2 << withTotal(4);
    QTest::newRow("two fields") << Step([](DesignDocument& d) {
        d.edit(withTotal(47), "Total");
        d.edit(withSeries(withTotal(47), "E96"), "Series");
    }) << 2 << withTotal(47);
    // A design given as a whole (the form set from a file) is a step of its own each time.
    QTest::newRow("design replaced twice") << Step([](DesignDocument& d) {
        d.replaceDesign(withTotal(4));
        d.replaceDesign(withTotal(47));
    }) << 2 << withTotal(4);
    QTest::newRow("typed after a replaced design") << Step([](DesignDocument& d) {
        d.replaceDesign(withTotal(4));
        // The name is the one a replaced design shows in its undo text, yet the edit must not be
        // merged into that step.
        d.edit(withTotal(47), "Design");
    }) << 2 << withTotal(4);
    // After an undo, what is typed is a step of its own.
    QTest::newRow("typed after an undo") << Step([](DesignDocument& d) {
        d.edit(withTotal(47), "Total");
        d.edit(withSeries(withTotal(47), "E96"), "Series");
        // This leaves the Total step on top, and the next edit has the same name. Merged, it would
        // leave one step; as a step of its own it drops the undone Series step and makes two, 47
        // and then 22.
        d.undoStack()->undo();
        d.edit(withTotal(22), "Total");
    }) << 2 << withTotal(47);
}

void DesignDocumentTest::undoAndRedoFollowTheEdits() {
    QFETCH(Step, edits);
    QFETCH(int, steps);
    QFETCH(Design, oneUndoBack);
    DesignDocument document;
    edits(document);
    const Design edited = document.design();
    QCOMPARE(document.undoStack()->count(), steps);

    // Connected only after the row's edits, so that the one signal counted is the undo's.
    QSignalSpy designs(&document, &DesignDocument::designChanged);
    document.undoStack()->undo();
    QCOMPARE(document.design(), oneUndoBack);
    QCOMPARE(document.analysis().design, oneUndoBack);
    QCOMPARE(designs.size(), 1);
    // Nothing was saved, so the mark is measured against the default design: only the row whose
    // undo lands on Design{} is unmodified here.
    QCOMPARE(document.isModified(), !(oneUndoBack == Design{}));
    while (document.undoStack()->canUndo()) {
        document.undoStack()->undo();
    }
    QCOMPARE(document.design(), Design{});
    QVERIFY(!document.isModified());
    while (document.undoStack()->canRedo()) {
        document.undoStack()->redo();
    }
    QCOMPARE(document.design(), edited);
    QVERIFY(document.isModified());
}

void DesignDocumentTest::anEditBackToWhereItStartedLeavesNoStep() {
    DesignDocument document;
    document.edit(withTotal(4), "Total");
    // 100 is the default total, so the merged step would start and end at the same design. It has
    // to vanish, or an undo would change nothing.
    document.edit(withTotal(100), "Total");
    QCOMPARE(document.undoStack()->count(), 0);
    QVERIFY(!document.isModified());
}

void DesignDocumentTest::savingMakesTheDesignTheSavedOne() {
    DesignDocument document;
    QSignalSpy modified(&document, &DesignDocument::modifiedChanged);
    document.edit(withTotal(47), "Total");
    const QString path = m_dir.filePath("saved.stepatt");
    // An empty string means success; on failure the text says what went wrong.
    QCOMPARE(document.saveTo(path), QString());
    QCOMPARE(document.filePath(), path);
    QCOMPARE(document.savedDesign(), withTotal(47));
    QVERIFY(!document.isModified());
    QVERIFY(document.undoStack()->isClean());
    // One change when the edit set the mark and one when the save cleared it; the undo and the
    // redo below bring the count to 4.
    QCOMPARE(modified.size(), 2);
    // Undone past the save, the design differs from its file again; redone, it does not.
    document.undoStack()->undo();
    QVERIFY(document.isModified());
    document.undoStack()->redo();
    QVERIFY(!document.isModified());
    QCOMPARE(modified.size(), 4);
}

void DesignDocumentTest::openingLoadsTheFileWithoutHistory() {
    const QString path = m_dir.filePath("opened.stepatt");
    {
        DesignDocument writer;
        writer.edit(toleranceDesign(500), "Design");
        QCOMPARE(writer.saveTo(path), QString());
    }
    DesignDocument document;
    // Gives the document a step and a modified mark to lose; otherwise the last two checks would
    // hold even if opening cleared nothing.
    document.edit(withTotal(47), "Total");
    QSignalSpy paths(&document, &DesignDocument::filePathChanged);
    QCOMPARE(document.open(path), QString());
    QCOMPARE(document.design(), toleranceDesign(500));
    QCOMPARE(document.savedDesign(), toleranceDesign(500));
    QCOMPARE(document.filePath(), path);
    QCOMPARE(paths.size(), 1);
    QVERIFY(!document.isModified());
    QVERIFY(!document.undoStack()->canUndo());
}

void DesignDocumentTest::aFileThatCannotBeReadLeavesTheDocumentAsItWas() {
    const QString path = m_dir.filePath("broken.stepatt");
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("{\"format\": ") > 0);
    // Closing flushes the cut-off JSON to disk before the document reads it.
    broken.close();
    DesignDocument document;
    document.edit(withTotal(47), "Total");
    QSignalSpy designs(&document, &DesignDocument::designChanged);
    const QString problem = document.open(path);
    QVERIFY2(problem.startsWith(path + ": "), qPrintable(problem));
    QCOMPARE(designs.size(), 0);
    QCOMPARE(document.design(), withTotal(47));
    QVERIFY(document.filePath().isEmpty());
    QVERIFY(document.undoStack()->canUndo());
}

void DesignDocumentTest::theMonteCarloOfTheLatestDesignComesIn() {
    DesignDocument document;
    QSignalSpy analyses(&document, &DesignDocument::analysisChanged);
    // Ten million trials keep this run busy long enough for the next edit to overtake it.
    document.edit(toleranceDesign(10000000), "Design");
    document.closeEditStep();
    document.edit(toleranceDesign(1000), "Design");
    QCOMPARE(analyses.size(), 2);
    // False says that the analysis is in but its Monte Carlo is still to come.
    QCOMPARE(analyses.last().first().toBool(), false);
    QVERIFY(document.exportRefusal().contains("still computing"));
    QVERIFY(analyses.wait(20000));
    QCOMPARE(analyses.last().first().toBool(), true);
    QCOMPARE(document.design().trials, 1000);
    QVERIFY(!document.analysis().awaitsMatching());
    QVERIFY(document.analysis().summary.worstMatchDb);
    QCOMPARE(document.exportRefusal(), QString());
    // Nothing of the run stopped by the newer design arrives later.
    QTest::qWait(50);
    // One signal per edit and one for the finished run; a fourth would come from the run that was
    // overtaken.
    QCOMPARE(analyses.size(), 3);
}

void DesignDocumentTest::aMonteCarloThatCannotRunSaysWhy() {
    DesignDocument document;
    QSignalSpy analyses(&document, &DesignDocument::analysisChanged);
    document.edit(negativePartDesign(), "Design");
    // Said at once: no run is started that could not take the part.
    QCOMPARE(analyses.size(), 1);
    QCOMPARE(analyses.first().first().toBool(), true);
    QCOMPARE(document.matchingProblem(), QStringLiteral("position 2 is not positive"));
    QCOMPARE(document.exportRefusal(),
             QStringLiteral("The Monte Carlo cannot run: position 2 is not positive"));
    // The wait must time out: a signal within these 100 ms would mean that a run had been started
    // after all.
    QVERIFY(!analyses.wait(100));
}

void DesignDocumentTest::theBillOfMaterialsIsWrittenAsAnOrderList() {
    DesignDocument document;
    Design design = toleranceDesign(1000);
    design.law = design::EqualSteps{4, 6};
    document.edit(design, "Design");
    // The bill needs the chain only, not the Monte Carlo's figures.
    QVERIFY(document.analysis().awaitsMatching());
    const QString path = m_dir.filePath("bill.csv");
    QCOMPARE(document.exportBillTo(path), QString());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    QCOMPARE(lines.first(),
             QByteArray(
                 "item,value,value_ohm,per_channel,for_2_channels,to_buy,series,tolerance_percent,"
                 "note"));
    // Four different values and the switch, the header, the final newline.
    QCOMPARE(lines.size(), 4 + 1 + 2);
    // From index 1, past the header. Each value is used once per channel, so two channels need 2
    // and 2 are to be bought.
    for (const QByteArray& line : lines.mid(1, 4)) {
        QVERIFY2(line.startsWith("resistor,") && line.endsWith(",1,2,2,E96,1,"), line.constData());
    }
    QVERIFY2(lines[5].startsWith("switch,"), lines[5].constData());
    QVERIFY(settles(document));
}

// Runs the tests under a QCoreApplication, which needs no display but still gives the spies' waits
// an event loop. The moc output is included below because the Q_OBJECT class is declared in a
// source file.
QTEST_GUILESS_MAIN(DesignDocumentTest)
#include "design_document_test.moc"
