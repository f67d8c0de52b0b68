// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's matching kept in the design file and the session: an assignment saved current
// opens current with the same sheet, the document unmodified and without history; a design
// without matching is written as before.
#include "calc/design/design_file.h"
#include "calc/matching/matching_file.h"
#include "tests/designer/matching_helpers.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/settings_folder.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/document/designer_settings.h"
#include "ui/designer/matching/assignment_sheet_model.h"
#include "ui/designer/matching/measured_batch.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace stepatt;

// Takes a document's matching through the design file and through the session, and compares what
// comes back with what went in. The helper assignBench() makes a document with a current
// assignment; the tests then save it, open the file in a second document, or store and restore a
// session, and compare parts, channels, assignment, the sheet's cells and the file's bytes. QtTest
// calls initTestCase() first, which has to put the settings into the test's own folder before a
// session is stored. The other tests share that folder, so each writes files of its own name
// there.
class MatchingSaveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void anAssignmentSavedOpensCurrentWithItsSheet_data();
    void anAssignmentSavedOpensCurrentWithItsSheet();
    void aStaleAssignmentIsSavedAsTheListAlone();
    void aFileWithoutMatchingOpensAndIsWrittenUnchanged_data();
    void aFileWithoutMatchingOpensAndIsWrittenUnchanged();
    void theSessionKeepsTheMatching();
    void aLargeBatchSavesOpensAndComesBackInTheSession();
    void aDesignWhoseFileWouldNotOpenIsNotSaved();

private:
    QTemporaryDir m_dir;
};

namespace {

// A file that cannot be opened reads as empty, so a contains() check on it fails as it should. Two
// unreadable files would compare equal, so a test comparing two files checks the content of one of
// them as well.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every cell of the sheet of `made`, as the window shows it.
QStringList sheetCells(const MadeAssignment* made) {
    AssignmentSheetModel model;
    // The model takes a shared pointer, so it gets a copy of its own, and the caller's assignment
    // may belong to any document. Null stays null, which leaves the model without an assignment.
    model.setAssignment(made == nullptr ? nullptr : std::make_shared<MadeAssignment>(*made));
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            cells << model.data(model.index(row, column)).toString();
        }
    }
    return cells;
}

// A document of the bench design with `perPart` parts a resistor, assigned in `channels`.
void assignBench(DesignDocument& document, int channels, int perPart) {
    // The same design goes in as the current and as the saved one, so the design by itself does
    // not count as modified. It has to be loaded before the parts are made, since batchFor() reads
    // the network from the document's analysis.
    document.load(test::benchDesign(), test::benchDesign(), QString());
    MeasuredBatch& batch = *document.measuredBatch();
    QCOMPARE(batch.pasteText(test::listText(test::batchFor(document, perPart)), "."), QString());
    // Set before assigning: a change of the channels afterwards would make the assignment stale.
    batch.setChannels(channels);
    QVERIFY(test::assignAndWait(batch));
}

} // namespace

void MatchingSaveTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // From here on the settings are kept below the temporary folder, so the sessions stored by
    // these tests do not touch those of the user running them.
    test::keepSettingsIn(m_dir.filePath(QStringLiteral("settings")));
}

void MatchingSaveTest::anAssignmentSavedOpensCurrentWithItsSheet_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("perPart");
    // One part more for each resistor than there are channels, 3 for 2 and 5 for 4, so that there
    // are spares to compare too.
    QTest::newRow("stereo") << 2 << 3;
    QTest::newRow("balanced") << 4 << 5;
}

void MatchingSaveTest::anAssignmentSavedOpensCurrentWithItsSheet() {
    QFETCH(int, channels);
    QFETCH(int, perPart);
    DesignDocument document;
    assignBench(document, channels, perPart);
    const MatchingState assigned = document.measuredBatch()->state();
    // The channels are in the name, assigned-2.stepatt and assigned-4.stepatt, so the two rows do
    // not share a file.
    const QString path = m_dir.filePath(QStringLiteral("assigned-%1.stepatt").arg(channels));
    QCOMPARE(document.saveTo(path), QString());
    QVERIFY(!document.isModified());
    // A design with matching is written as version 3; the plain designs further down stay at 1 and
    // 2.
    QVERIFY(contentOf(path).contains("\"version\": 3,"));

    DesignDocument opened;
    // Watching before open(), so that a signal sent while the file is being read is seen too.
    QSignalSpy modified(&opened, &DesignDocument::modifiedChanged);
    QCOMPARE(opened.open(path), QString());
    const MeasuredBatch& batch = *opened.measuredBatch();
    QCOMPARE(opened.design(), test::benchDesign());
    QCOMPARE(batch.parts(), assigned.parts);
    QCOMPARE(batch.channels(), channels);
    QVERIFY(batch.currentAssignment() != nullptr);
    QCOMPARE(batch.staleness(), QString());
    // Compared by value: the opened document has built an assignment of its own from the file.
    const matching::Matching& before = assigned.assignment->matching;
    const matching::Matching& after = batch.currentAssignment()->matching;
    QCOMPARE(after.assignment, before.assignment);
    QCOMPARE(after.score, before.score);
    QCOMPARE(after.sortedScore, before.sortedScore);
    QCOMPARE(after.spares, before.spares);
    QCOMPARE(sheetCells(batch.currentAssignment()), sheetCells(assigned.assignment.get()));
    QVERIFY(!opened.isModified());
    // Opening may send no signal at all or several; what counts is that the last one, if any, says
    // unmodified.
    QVERIFY(modified.isEmpty() || !modified.last().first().toBool());
    QCOMPARE(opened.undoStack()->count(), 0);

    // Saved under a second name so the first file is still there to compare with. Equal bytes show
    // that nothing was lost or reordered on the way through the opened document.
    const QString again = path + QStringLiteral(".again");
    QCOMPARE(opened.saveTo(again), QString());
    QCOMPARE(contentOf(again), contentOf(path));
}

void MatchingSaveTest::aStaleAssignmentIsSavedAsTheListAlone() {
    DesignDocument document;
    assignBench(document, 2, 3);
    MeasuredBatch& batch = *document.measuredBatch();
    // The assignment was made for two channels, so asking for four makes it stale while the parts
    // stay as they are.
    batch.setChannels(4);
    QVERIFY(batch.isStale());
    const QString path = m_dir.filePath(QStringLiteral("stale.stepatt"));
    QCOMPARE(document.saveTo(path), QString());
    // The matching is still written, with the list and the four channels, but its assignment is
    // null.
    QVERIFY(contentOf(path).contains("\"assignment\": null"));

    DesignDocument opened;
    QCOMPARE(opened.open(path), QString());
    QCOMPARE(opened.measuredBatch()->parts(), batch.parts());
    QCOMPARE(opened.measuredBatch()->channels(), 4);
    // Checked with assignment(), which would return a stale one too; so nothing came back, not
    // even out of date.
    QCOMPARE(opened.measuredBatch()->assignment(), nullptr);
    QVERIFY(!opened.isModified());
    QCOMPARE(opened.undoStack()->count(), 0);
}

void MatchingSaveTest::aFileWithoutMatchingOpensAndIsWrittenUnchanged_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("version");
    design::Design ladder = test::benchDesign();
    // The kind and its parameter are what take this design's text to version 2; the bench design
    // alone is version 1.
    ladder.kind = "ladder";
    ladder.parameters.set(network::kImpedanceParameter, 10000);
    QTest::newRow("version 1") << QByteArray::fromStdString(
                                      design::designToText(test::benchDesign()))
                               << QByteArray("1");
    QTest::newRow("version 2") << QByteArray::fromStdString(design::designToText(ladder))
                               << QByteArray("2");
}

void MatchingSaveTest::aFileWithoutMatchingOpensAndIsWrittenUnchanged() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, version);
    // Makes sure that the row's text is of the version it stands for, before anything is concluded
    // from it.
    QVERIFY(text.contains("\"version\": " + version + ","));
    const QString path = m_dir.filePath(QStringLiteral("plain-%1.stepatt").arg(version));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing flushes the text, which the document then reads through the path.
    file.close();

    DesignDocument document;
    QCOMPARE(document.open(path), QString());
    QVERIFY(document.measuredBatch()->record().empty());
    QVERIFY(!document.isModified());
    const QString written = path + QStringLiteral(".written");
    QCOMPARE(document.saveTo(written), QString());
    // The text came from designToText(), so it is already laid out as the writer lays it out and
    // can be compared byte for byte.
    QCOMPARE(contentOf(written), text);
}

void MatchingSaveTest::theSessionKeepsTheMatching() {
    DesignDocument document;
    assignBench(document, 2, 3);
    const matching::MatchingRecord record = document.measuredBatch()->record();
    // Without an assignment in the record, the comparisons below would pass and show nothing about
    // it.
    QVERIFY(record.assignment.has_value());
    DesignerSettings settings;
    // A document never saved: no path, a default design as the saved one and no saved matching,
    // beside the current design and its record.
    settings.storeSession({document.design(), QString(), design::Design{}, record, {}});

    // Read by a new settings object, so the session comes from what was stored and not from the
    // object that stored it.
    const DesignerSettings::RestoredSession restoredSession = DesignerSettings().restoreSession();
    QCOMPARE(restoredSession.problem, QString());
    const std::optional<DesignerSettings::Session>& session = restoredSession.session;
    QVERIFY(session.has_value());
    QCOMPARE(session->matching, record);
    QVERIFY(session->savedMatching.empty());
    DesignDocument restored;
    restored.load(session->design, session->savedDesign, session->filePath, session->matching,
                  session->savedMatching);
    QVERIFY(restored.measuredBatch()->currentAssignment() != nullptr);
    QCOMPARE(restored.measuredBatch()->record(), record);
    // The restored design and matching both differ from the saved ones, so the document still has
    // changes to save.
    QVERIFY(restored.isModified());
}

// 20 000 parts, a file of megabytes: saved, opened and kept by the session as they were.
void MatchingSaveTest::aLargeBatchSavesOpensAndComesBackInTheSession() {
    DesignDocument document;
    document.load(test::benchDesign(), test::benchDesign(), QString());
    std::vector<matching::MeasuredPart> parts = test::batchFor(document, 1000);
    // A thousand for each part of the design is more than this; the list is cut to the size
    // wanted.
    parts.resize(20'000);
    for (matching::MeasuredPart& part : parts) {
        // Filled up beyond the limit and then cut, which makes each label exactly kMaxLabelBytes
        // long whatever its length was, with its own beginning kept.
        part.label += " " + std::string(matching::kMaxLabelBytes, 'x');
        part.label.resize(matching::kMaxLabelBytes);
    }
    QCOMPARE(document.measuredBatch()->pasteText(test::listText(parts), "."), QString());
    const matching::MatchingRecord record = document.measuredBatch()->record();
    const QString path = m_dir.filePath(QStringLiteral("large.stepatt"));
    QCOMPARE(document.saveTo(path), QString());
    // More than 150 bytes for each of the 20 000 parts, so the file is truly a large one.
    QVERIFY(contentOf(path).size() > 3'000'000);
    DesignDocument opened;
    QCOMPARE(opened.open(path), QString());
    QCOMPARE(opened.measuredBatch()->record(), record);

    // The record goes in twice, as the current and as the saved matching, so the session has to
    // hold the list two times over.
    DesignerSettings().storeSession({document.design(), path, document.design(), record, record});
    const DesignerSettings::RestoredSession restored = DesignerSettings().restoreSession();
    QCOMPARE(restored.problem, QString());
    QVERIFY(restored.session.has_value());
    QCOMPARE(restored.session->matching, record);
}

// A file as large as the reader takes, opened; one more part and its file would not open, so
// the save refuses before anything is written, saying why.
void MatchingSaveTest::aDesignWhoseFileWouldNotOpenIsNotSaved() {
    matching::MatchedDesign largest{test::benchDesign(), {}};
    largest.matching.parts.resize(1000, {4700, 4712.5L, std::string(), 0});
    // The size with empty labels is what the design, the numbers and the punctuation take. An x is
    // one byte in the file, so the rest can be filled to the byte through the labels.
    const std::size_t withoutLabels = matching::matchedDesignToText(largest).size();
    // The division rounds down, so the thousand labels leave fewer than 1000 bytes over; the first
    // label's padding takes up the difference.
    const std::size_t labelBytes = (design::kMaxDesignFileBytes - withoutLabels) / 1000;
    for (matching::MeasuredPart& part : largest.matching.parts) {
        part.label = std::string(labelBytes, 'x');
    }
    const std::size_t padding =
        design::kMaxDesignFileBytes - 60 - matching::matchedDesignToText(largest).size();
    largest.matching.parts[0].label += std::string(padding, 'x');
    const std::string text = matching::matchedDesignToText(largest);
    // The text ends 60 bytes below the limit, at 67108804 of 67108864 bytes: small enough to open,
    // with too little room for another part.
    QCOMPARE(text.size() + 60, design::kMaxDesignFileBytes);
    const QString path = m_dir.filePath(QStringLiteral("largest.stepatt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text.data(), qint64(text.size())), qint64(text.size()));
    file.close();

    DesignDocument document;
    QCOMPARE(document.open(path), QString());
    // The 1001st part needs more than the 60 bytes left.
    QCOMPARE(document.measuredBatch()->pasteText("4700,4712.5,bag 1001\n", "."), QString());
    QVERIFY(document.isModified());
    // The size the message has to name, worked out by writing the document's own design and record
    // as text.
    const std::size_t wouldBe =
        matching::matchedDesignToText({document.design(), document.measuredBatch()->record()})
            .size();
    QCOMPARE(document.saveTo(path),
             path + QStringLiteral(" was not saved: the file would be %1 bytes, more than the "
                                   "67108864 bytes a design file may have")
                        .arg(wouldBe));
    QVERIFY(document.isModified());
    // The save was to the path of the file already there, which must still hold its old bytes
    // whole.
    QVERIFY(contentOf(path) == QByteArray::fromStdString(text));
}

STEPATT_QTEST_MAIN(MatchingSaveTest)

#include "matching_save_test.moc"
