// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's matching without any window: the measured parts typed, pasted and loaded, what
// stands in the way of Assign, the assignment on its worker, undo and redo of every change, and
// the assignment going stale when what it was made for changes.
#include "calc/matching/matching.h"
#include "tests/designer/matching_helpers.h"
#include "tests/support/offscreen_main.h"
#include "ui/designer/document/design_document.h"
#include "ui/designer/matching/measured_batch.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <functional>
#include <sys/stat.h>

using namespace stepatt;
using matching::MeasuredPart;
using Parts = std::vector<MeasuredPart>;
using Change = std::function<void(DesignDocument&)>;

// Lets a function be a column of a test's data: QTest::addColumn() and QFETCH() need the type
// known to Qt's meta-object system. The rows further down hold a change to a document as such a
// function, and the test applies it to a document it has just set up, so one test body checks what
// stands in the way of Assign, undo and redo, or staleness for every kind of change.
Q_DECLARE_METATYPE(Change)

class MeasuredBatchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void aPasteAppendsItsPartsInOneStep_data();
    void aPasteAppendsItsPartsInOneStep();
    void aBadPasteNamesItsLineAndChangesNothing_data();
    void aBadPasteNamesItsLineAndChangesNothing();
    void aFileReplacesTheList();
    void aFileAppendedKeepsTheListWithinWhatItMayHold();
    void aBrokenFileIsRefusedNamingItAndChangesNothing_data();
    void aBrokenFileIsRefusedNamingItAndChangesNothing();
    void assignWaitsUntilTheListIsComplete_data();
    void assignWaitsUntilTheListIsComplete();
    void theAssignmentIsTheMatchingsAndAnUndoStep();
    void everyChangeIsUndoneAndRedone_data();
    void everyChangeIsUndoneAndRedone();
    void theAssignmentGoesStaleUntilAnUndo_data();
    void theAssignmentGoesStaleUntilAnUndo();
    void aChangeWhileAssigningDropsTheSearch();
    void partsFurtherThanTheToleranceAreSetAside();

private:
    // Holds the lists that the file tests load; each test or row uses a file name of its own.
    QTemporaryDir m_dir;
};

namespace {

// The same design as current and as saved, without a path: the document is unmodified and has an
// analysis to make parts from.
void loadBench(DesignDocument& document) {
    document.load(test::benchDesign(), test::benchDesign(), QString());
}

// The parts as the table numbers them, from 1.
Parts numbered(Parts parts) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].line = static_cast<int>(i) + 1;
    }
    return parts;
}

} // namespace

void MeasuredBatchTest::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void MeasuredBatchTest::aPasteAppendsItsPartsInOneStep_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<Parts>("pasted");
    // The heading line is skipped, the CRLF endings are taken and an empty last field is an empty
    // label. 4k7 reads as 4700 and 4.69k as 4690.
    QTest::newRow("a spreadsheet's tabs")
        << "Nominal\tMeasured\tLabel\r\n4k7\t4712\tbag 1\r\n4k7\t4.69k\t\r\n"
        << "." << Parts{{4700, 4712, "bag 1", 0}, {4700, 4690, "", 0}};
    // The quotes keep the comma inside the label, and the empty line between the parts is passed
    // over.
    QTest::newRow("commas") << "4.7k,4712,\"bag, 2\"\n\n10k,9.98k\n"
                            << "." << Parts{{4700, 4712, "bag, 2", 0}, {10000, 9980, "", 0}};
    // With a comma as the decimal mark the fields are parted by semicolons: 4,7k is 4700 and
    // 4712,5 is 4712.5.
    QTest::newRow("the locale's comma") << "4,7k;4712,5;a\n"
                                        << "," << Parts{{4700, 4712.5L, "a", 0}};
    // The mark is a comma here too, yet the list is written with points: the comma is then read as
    // the separator and 4712.5 as one number.
    QTest::newRow("points in a comma locale") << "4.7k,4712.5\n"
                                              << "," << Parts{{4700, 4712.5L, "", 0}};
}

void MeasuredBatchTest::aPasteAppendsItsPartsInOneStep() {
    QFETCH(QString, text);
    QFETCH(QString, mark);
    QFETCH(Parts, pasted);
    DesignDocument document;
    MeasuredBatch& batch = *document.measuredBatch();
    // A part already in the list tells appending from replacing, and makes the numbering of the
    // pasted parts start at 2.
    QVERIFY(batch.addPart({1000, 1001, "first", 0}));
    const Parts before = batch.parts();
    QCOMPARE(batch.pasteText(text, mark), QString());
    Parts expected = before;
    expected.insert(expected.end(), pasted.begin(), pasted.end());
    QCOMPARE(batch.parts(), numbered(expected));
    // One step for the part added and one for the whole paste, however many parts it had.
    QCOMPARE(document.undoStack()->count(), 2);
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Paste Measured Parts"));
    document.undoStack()->undo();
    // A single undo takes back all the pasted parts and leaves the one typed before.
    QCOMPARE(batch.parts(), before);
}

void MeasuredBatchTest::aBadPasteNamesItsLineAndChangesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << ""
                             << "no measured parts: the list is empty";
    // The heading is not counted as a part, so a list with nothing else is as empty as no text at
    // all.
    QTest::newRow("only a header") << "nominal,measured\n"
                                   << "no measured parts: the list is empty";
    // Built with its length, 5 characters, from bytes outside plain text. The first control
    // character is the one named, here 0x03 after the two letters.
    QTest::newRow("binary") << QString::fromLatin1("PK\x03\x04\x14", 5)
                            << "line 1: a control character (0x03): this is not a list of "
                               "measured parts";
    QTest::newRow("no measured value")
        << "4k7,4712\n4k7\n"
        << "line 2: no measured value; a line holds the nominal value, the measured value and a "
           "label if any";
    QTest::newRow("not a resistance") << "4k7\tfour\n"
                                      << "line 1: the measured value \"four\" is not a "
                                         "resistance (470, 4.7k, 4k7, 1M)";
    // Zero is a number but no part, so it has a message of its own; a minus sign, as in the next
    // row, is not read as a resistance at all.
    QTest::newRow("zero") << "4k7,0\n"
                          << "line 1: the measured value \"0\" is not a resistance above 0 Ω";
    QTest::newRow("a negative nominal value") << "-4k7,4712\n"
                                              << "line 1: the nominal value \"-4k7\" is not a "
                                                 "resistance (470, 4.7k, 4k7, 1M)";
    QTest::newRow("a quote not closed") << "4k7,4712,\"bag 3\n"
                                        << "line 1: a quote is not closed";
    QTest::newRow("four fields") << "4k7,4712,a,b\n"
                                 << "line 1: 4 fields; a line holds the nominal value, the "
                                    "measured value and a label if any";
    QTest::newRow("a bad line after good ones")
        << "1k,1k\n1k,1.01k\n\n1k,1kk\n"
        << "line 4: the measured value \"1kk\" is not a resistance (470, 4.7k, 4k7, 1M)";
}

void MeasuredBatchTest::aBadPasteNamesItsLineAndChangesNothing() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    DesignDocument document;
    MeasuredBatch& batch = *document.measuredBatch();
    QVERIFY(batch.addPart({1000, 1001, "first", 0}));
    const Parts before = batch.parts();
    // Made after the part is added, so that it counts only what the paste does.
    QSignalSpy changes(&batch, &MeasuredBatch::stateChanged);
    QCOMPARE(batch.pasteText(text, "."), "Nothing pasted: " + message);
    QCOMPARE(batch.parts(), before);
    // Only the added part's step: a refused paste leaves nothing to undo.
    QCOMPARE(document.undoStack()->count(), 1);
    // Nobody is told of a change either, so views have no reason to refresh.
    QCOMPARE(changes.size(), 0);
}

void MeasuredBatchTest::aFileReplacesTheList() {
    const QString path = m_dir.filePath("batch.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A heading, which is skipped, one part with a label and one without; 4.689k is 4689.
    file.write("nominal,measured,label\n4k7,4712,bag 1\n4.7k,4.689k\n");
    file.close();
    DesignDocument document;
    MeasuredBatch& batch = *document.measuredBatch();
    QVERIFY(batch.addPart({1000, 1001, "typed", 0}));
    // Without a way of loading given, the file takes the place of the list.
    QCOMPARE(batch.loadFile(path, "."), QString());
    QCOMPARE(batch.parts(), numbered({{4700, 4712, "bag 1", 0}, {4700, 4689, "", 0}}));
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Load Measured Parts"));
    document.undoStack()->undo();
    // The replaced parts are kept by the undo step and come back with their numbers.
    QCOMPARE(batch.parts(), numbered({{1000, 1001, "typed", 0}}));
}

void MeasuredBatchTest::aFileAppendedKeepsTheListWithinWhatItMayHold() {
    const QString path = m_dir.filePath("two.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The multiplier may be a capital and stand for the decimal point: 4K7 is 4700 and 4K689 is
    // 4689.
    file.write("4k7,4712,bag 1\n4K7,4K689\n");
    file.close();
    DesignDocument document;
    MeasuredBatch& batch = *document.measuredBatch();
    QVERIFY(batch.addPart({1000, 1001, "typed", 0}));
    QCOMPARE(batch.loadFile(path, ".", MeasuredBatch::Loading::Append), QString());
    QCOMPARE(batch.parts(),
             numbered({{1000, 1001, "typed", 0}, {4700, 4712, "bag 1", 0}, {4700, 4689, "", 0}}));
    // A list one part short of full takes no file of two: nothing loaded.
    QString full;
    // Stops one short of the limit, so the list gets 99999 parts of the 100000 it may hold.
    for (std::size_t i = 0; i + 1 < matching::kMaxMeasuredParts; ++i) {
        full += QStringLiteral("1k,1001\n");
    }
    DesignDocument crowded;
    MeasuredBatch& nearlyFull = *crowded.measuredBatch();
    QCOMPARE(nearlyFull.pasteText(full, "."), QString());
    // Noted after the paste, so the comparison below is about the refused load alone.
    const int steps = crowded.undoStack()->count();
    // 99999 and 2 would make 100001, one too many.
    QCOMPARE(nearlyFull.loadFile(path, ".", MeasuredBatch::Loading::Append),
             "Nothing loaded: with the 2 parts of " + path +
                 " the list would hold more than the 100000 it may");
    // The file is taken whole or not at all: the one part there was still room for is not added
    // either.
    QCOMPARE(nearlyFull.parts().size(), matching::kMaxMeasuredParts - 1);
    QCOMPARE(crowded.undoStack()->count(), steps);
    // In place of the list, the file fits.
    QCOMPARE(nearlyFull.loadFile(path, "."), QString());
    // Replacing counts only the file's own parts, so a nearly full list does not stand in the way.
    QCOMPARE(nearlyFull.parts().size(), 2u);
}

void MeasuredBatchTest::aBrokenFileIsRefusedNamingItAndChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // none: the name is made otherwise
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "empty.csv" << QByteArray("")
                           << "no measured parts: the list is empty";
    // The file breaks off after a comma: the second line has a nominal value and an empty field
    // where the measured one belongs.
    QTest::newRow("truncated") << "truncated.csv" << QByteArray("4k7,4712\n4k7,")
                               << "line 2: no measured value; a line holds the nominal value, "
                                  "the measured value and a label if any";
    // The literal is split after \x7f because the E would be read as another hex digit of the
    // escape. The length is given, and the first byte is the control character named.
    QTest::newRow("binary") << "binary.csv"
                            << QByteArray("\x7f"
                                          "ELF\x02\x01",
                                          6)
                            << "line 1: a control character (0x7F): this is not a list of "
                               "measured parts";
    // One byte over the limit, 4194305 against 4194304, so the size is what it is refused for.
    QTest::newRow("huge") << "huge.csv" << QByteArray(int(matching::kMaxMeasuredFileBytes) + 1, '1')
                          << "the file is 4194305 bytes, more than the 4194304 bytes a list of "
                             "measured parts may have";
    // The kinds without bytes are told apart by name in the test, which makes a FIFO or a folder,
    // or nothing for the missing one.
    QTest::newRow("a FIFO") << "parts.fifo" << QByteArray() << "a FIFO, not a file";
    QTest::newRow("a folder") << "folder" << QByteArray() << "a folder, not a file";
    QTest::newRow("missing") << "missing.csv" << QByteArray() << "No such file or directory";
}

void MeasuredBatchTest::aBrokenFileIsRefusedNamingItAndChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(name);
    if (name.endsWith(".fifo")) {
        // Opening a FIFO to read normally waits until something opens it to write, and nothing
        // here does. A load that did not look at the kind first would hang instead of returning
        // the message.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (name == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (name != "missing.csv") {
        // The file goes out of scope at the end of this block, which closes and flushes it before
        // loadFile() reads the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    DesignDocument document;
    MeasuredBatch& batch = *document.measuredBatch();
    QVERIFY(batch.addPart({1000, 1001, "typed", 0}));
    const Parts before = batch.parts();
    // The message names the path as well as the reason.
    QCOMPARE(batch.loadFile(path, "."), "Nothing loaded: " + path + ": " + message);
    QCOMPARE(batch.parts(), before);
    QCOMPARE(document.undoStack()->count(), 1);
}

void MeasuredBatchTest::assignWaitsUntilTheListIsComplete_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("refusal"); // its start; empty: Assign may run
    // Counts the values that are short, not the parts missing.
    QTest::addColumn<int>("shortages");
    // Makes a change that pastes parts for the document's design after the row has edited them.
    // The row is built before any document exists, so the parts can only be made when the change
    // runs; the captures are copies because the change outlives this function.
    const auto withBatch = [](int perPart, std::function<void(Parts&)> edit) {
        return Change([perPart, edit](DesignDocument& document) {
            Parts parts = test::batchFor(document, perPart);
            edit(parts);
            document.measuredBatch()->pasteText(test::listText(parts), ".");
        });
    };
    const auto asIs = [](Parts&) {};
    // An empty list has a message of its own and no shortages, though every value is missing.
    QTest::newRow("nothing measured")
        << Change([](DesignDocument&) {}) << "No measured parts yet: type them in" << 0;
    // Two channels need two of each value, so with one each all 24 values are short.
    QTest::newRow("one part of every value, two channels")
        << withBatch(1, asIs)
        << "Too few parts, no assignment made: 13.3 Ω needs 1 more (2 for 2 "
           "channels, 1 measured within the tolerance); "
        << 24;
    // With two for each part, indices 4 and 5 are both parts of the third one: two parts are gone
    // but one value is short, so this is one shortage.
    QTest::newRow("two parts short")
        << withBatch(2, [](Parts& parts) { parts.erase(parts.begin() + 4, parts.begin() + 6); })
        << "Too few parts, no assignment made: " << 1;
    // A value the design does not use is a spare: it neither stops Assign nor makes up for a
    // value short.
    QTest::newRow("a spare of a value the design does not use") << withBatch(2, [](Parts& parts) {
        parts.push_back({3300, 3301, "stray", 0});
    }) << "" << 0;
    QTest::newRow("a value short beside a spare the design does not use")
        << withBatch(2,
                     [](Parts& parts) {
                         // One of the third part's two is taken away and two of another value are
                         // put in. There are more parts than needed in all, yet the shortage
                         // stays.
                         parts.erase(parts.begin() + 4, parts.begin() + 5);
                         parts.push_back({3300, 3301, "stray", 0});
                         parts.push_back({3300, 3302, "stray", 0});
                     })
        << "Too few parts, no assignment made: " << 1;
    QTest::newRow("four channels of two each") << Change([](DesignDocument& document) {
        document.measuredBatch()->pasteText(test::listText(test::batchFor(document, 2)), ".");
        // Two of each are enough for the default two channels; with four, all 24 values are two
        // short.
        document.measuredBatch()->setChannels(4);
    }) << "Too few parts, no assignment made: " << 24;
    QTest::newRow("no tolerance") << Change([](DesignDocument& document) {
        design::Design design = test::benchDesign();
        // The list is still complete, as batchFor() makes its parts for 1 % by itself, so the
        // missing tolerance is the only thing in the way.
        design.tolerancePercent.reset();
        document.edit(design, "Tolerance");
        document.measuredBatch()->pasteText(test::listText(test::batchFor(document, 2)), ".");
    }) << "The design has no tolerance"
                                  << 0;
    QTest::newRow("two of every value, two channels") << withBatch(2, asIs) << "" << 0;
}

void MeasuredBatchTest::assignWaitsUntilTheListIsComplete() {
    QFETCH(Change, change);
    QFETCH(QString, refusal);
    QFETCH(int, shortages);
    DesignDocument document;
    // Loaded before the change is applied, since most changes make their parts from this design.
    loadBench(document);
    change(document);
    const MeasuredBatch& batch = *document.measuredBatch();
    // An empty refusal needs a comparison of its own: every text starts with the empty one, so
    // startsWith() would pass whatever was refused.
    if (refusal.isEmpty()) {
        QCOMPARE(batch.assignRefusal(), QString());
    } else {
        QVERIFY2(batch.assignRefusal().startsWith(refusal), qPrintable(batch.assignRefusal()));
    }
    QCOMPARE(int(batch.shortages().size()), shortages);
}

void MeasuredBatchTest::theAssignmentIsTheMatchingsAndAnUndoStep() {
    DesignDocument document;
    loadBench(document);
    MeasuredBatch& batch = *document.measuredBatch();
    QCOMPARE(batch.pasteText(test::listText(test::batchFor(document, 6)), "."), QString());
    QSignalSpy assigning(&batch, &MeasuredBatch::assigningChanged);
    QVERIFY(test::assignAndWait(batch));
    // One signal when the search starts, with true, and one when it ends.
    QCOMPARE(assigning.size(), 2);
    QCOMPARE(assigning.first().first().toBool(), true);
    QVERIFY(!batch.isAssigning());
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Assign Measured Parts"));

    // The search of the report tool's matching, on the same list.
    const design::DesignAnalysis& analysis = document.analysis();
    // Called directly with what the batch should have used: the document's network and
    // surroundings, its parts, two channels and 1 %.
    const matching::MatchingOrError direct = matching::matchParts(
        *analysis.worked.network, analysis.worked.surroundings, batch.parts(), {2, 0.01L, "."});
    // Throws if the matching gave an error instead, which ends the test here.
    const auto& expected = std::get<matching::Matching>(direct);
    const MadeAssignment& made = *batch.currentAssignment();
    QCOMPARE(made.matching.assignment, expected.assignment);
    QCOMPARE(made.matching.score, expected.score);
    QCOMPARE(made.design, test::benchDesign());
    // The assignment keeps the design and the parts it was made for; these are what a later change
    // is compared with.
    QCOMPARE(made.parts, batch.parts());
    // A lower score is the better match, so the search has improved on the sorted order for this
    // batch.
    QVERIFY(made.matching.score < made.matching.sortedScore);
    // While the assignment is current, Assign has nothing to do and says so.
    QVERIFY(batch.assignRefusal().startsWith("The assignment shown is that of these parts"));
    QCOMPARE(batch.record().assignment, std::optional(expected.assignment));

    document.undoStack()->undo();
    QCOMPARE(batch.assignment(), nullptr);
    // Without its assignment the list is simply complete again, so Assign may run.
    QCOMPARE(batch.assignRefusal(), QString());
    document.undoStack()->redo();
    // The same object as before, compared by address: the undo step has kept it, and redo puts it
    // back without another search.
    QCOMPARE(batch.currentAssignment(), &made);
}

void MeasuredBatchTest::everyChangeIsUndoneAndRedone_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("step");
    // The return type is written out because a lambda would otherwise return by value, and the
    // batch, a QObject, cannot be copied.
    const auto batchOf = [](DesignDocument& d) -> MeasuredBatch& { return *d.measuredBatch(); };
    QTest::newRow("a part added") << Change([=](DesignDocument& d) {
        batchOf(d).addPart({4700, 4712, "a", 0});
    }) << "Add Measured Part";
    QTest::newRow("a part edited") << Change([=](DesignDocument& d) {
        // Index 1 is the second part, whose line is 2.
        batchOf(d).setPart(1, {1000, 1002, "edited", 2});
    }) << "Edit Measured Part";
    QTest::newRow("parts removed") << Change([=](DesignDocument& d) {
        batchOf(d).removeParts({0, 1});
    }) << "Remove Measured Parts";
    QTest::newRow("the channels") << Change([=](DesignDocument& d) { batchOf(d).setChannels(4); })
                                  << "Set Channels";
    QTest::newRow("a paste") << Change([=](DesignDocument& d) {
        batchOf(d).pasteText("1k,999\n", ".");
    }) << "Paste Measured Parts";
}

void MeasuredBatchTest::everyChangeIsUndoneAndRedone() {
    QFETCH(Change, change);
    QFETCH(QString, step);
    DesignDocument document;
    MeasuredBatch& batch = *document.measuredBatch();
    const Parts parts = numbered({{1000, 1001, "", 0}, {1000, 998, "", 0}});
    // The first is the state now and the second the record taken as saved. They hold the same, so
    // the document starts unmodified and without undo steps; no design is needed.
    batch.load({parts, 2, nullptr}, {parts, 2, std::nullopt});
    QVERIFY(!document.isModified());
    QSignalSpy modified(&document, &DesignDocument::modifiedChanged);
    const MatchingState before = batch.state();
    change(document);
    const MatchingState after = batch.state();
    // Makes sure that the change does something; otherwise undo and redo would match without
    // having been tested.
    QVERIFY(!(after == before));
    QVERIFY(document.isModified());
    // Each change is one step, also the removal of two parts.
    QCOMPARE(document.undoStack()->count(), 1);
    QCOMPARE(document.undoStack()->undoText(), step);
    document.undoStack()->undo();
    QCOMPARE(batch.state(), before);
    // Undo leads back to the saved state, so the document counts as unmodified again.
    QVERIFY(!document.isModified());
    document.undoStack()->redo();
    QCOMPARE(batch.state(), after);
    // Modified by the change, unmodified by the undo, modified by the redo: one signal for each
    // turn.
    QCOMPARE(modified.size(), 3);
}

void MeasuredBatchTest::theAssignmentGoesStaleUntilAnUndo_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("what");
    QTest::newRow("the design") << Change([](DesignDocument& d) {
        design::Design design = test::benchDesign();
        // Loaded with 47 kΩ instead of 100 kΩ as here, so the design differs from the one the
        // assignment keeps.
        design.loadOhm = 100000;
        d.edit(design, "Load");
    }) << "the design";
    QTest::newRow("a part") << Change([](DesignDocument& d) {
        MeasuredPart part = d.measuredBatch()->parts()[3];
        // A label has no part in the matching, but the sheet shows it, so a change of it alone
        // makes the assignment stale.
        part.label = "relabelled";
        d.measuredBatch()->setPart(3, part);
    }) << "the measured parts";
    QTest::newRow("the channels") << Change([](DesignDocument& d) {
        d.measuredBatch()->setChannels(4);
    }) << "the channels";
}

void MeasuredBatchTest::theAssignmentGoesStaleUntilAnUndo() {
    QFETCH(Change, change);
    QFETCH(QString, what);
    DesignDocument document;
    loadBench(document);
    MeasuredBatch& batch = *document.measuredBatch();
    batch.pasteText(test::listText(test::batchFor(document, 4)), ".");
    QVERIFY(test::assignAndWait(batch));
    // Kept as a pointer to see that the same object stays in place through the change and the
    // undo.
    const MadeAssignment* made = batch.assignment();
    change(document);
    QCOMPARE(batch.assignment(), made); // still in view
    QCOMPARE(batch.currentAssignment(), nullptr);
    // The reason names which of the three, design, parts or channels, is no longer what the
    // assignment was made for.
    QCOMPARE(batch.staleness(),
             "Stale: " + what + " changed since the assignment was made; assign again");
    QVERIFY(!batch.record().assignment); // a stale assignment is not kept in the file
    document.undoStack()->undo();
    // Staleness follows from comparing with what is there now, so going back makes the same
    // assignment current without assigning again.
    QCOMPARE(batch.currentAssignment(), made);
    QCOMPARE(batch.staleness(), QString());
}

void MeasuredBatchTest::aChangeWhileAssigningDropsTheSearch() {
    DesignDocument document;
    loadBench(document);
    MeasuredBatch& batch = *document.measuredBatch();
    batch.pasteText(test::listText(test::batchFor(document, 6)), ".");
    // Made before assign(), so that a result of the dropped search could not slip by.
    QSignalSpy arrived(&batch, &MeasuredBatch::assignmentArrived);
    batch.assign();
    QVERIFY(batch.isAssigning());
    QCOMPARE(batch.assignRefusal(), QStringLiteral("Assigning…"));
    // Before the event loop runs again, so before any result can be delivered.
    batch.setChannels(4);
    // The change ends the search at once; a result for two channels would not fit the four now
    // asked for.
    QVERIFY(!batch.isAssigning());
    // Runs the event loop for a second and a half, giving a late result the chance to be
    // delivered; none may be.
    QVERIFY(!arrived.wait(1500));
    QCOMPARE(batch.assignment(), nullptr);
    QCOMPARE(document.undoStack()->count(), 2); // the paste and the channels
}

void MeasuredBatchTest::partsFurtherThanTheToleranceAreSetAside() {
    DesignDocument document;
    loadBench(document);
    MeasuredBatch& batch = *document.measuredBatch();
    Parts parts = test::batchFor(document, 2);
    // 1.1 % above the nominal value where 1 % is allowed: 49.9 Ω may read up to 50.399 and this
    // part reads 50.4489.
    parts[0].measuredOhm = parts[0].nominalOhm * 1.011L; // a misreading
    parts.push_back({3300, 3300, "", 0});                // a part of another design
    batch.pasteText(test::listText(parts), ".");
    using matching::PartStanding;
    // One standing for each part, in the order of the list, so an index means the same part in
    // both.
    QCOMPARE(batch.standings().size(), parts.size());
    QCOMPARE(batch.standings()[0], PartStanding::OutOfTolerance);
    // The second part of the same value is judged by itself and stays usable.
    QCOMPARE(batch.standings()[1], PartStanding::Usable);
    QCOMPARE(batch.standings().back(), PartStanding::NotInDesign);
    // The part set aside leaves its value one short.
    parts.pop_back();
    // After pop_back() the size of the local list is the index of the last part in the batch, so
    // this removes the stray one and brings the two back in step.
    batch.removeParts({parts.size()});
    // Two are needed and two were measured, but the one set aside does not count. The message
    // gives it separately, so that the builder can find and measure it again.
    QVERIFY2(batch.assignRefusal().startsWith("Too few parts, no assignment made: 49.9 Ω needs 1 "
                                              "more (2 for 2 channels, 1 measured within the "
                                              "tolerance, 1 set aside)"),
             qPrintable(batch.assignRefusal()));
}

STEPATT_QTEST_MAIN(MeasuredBatchTest)
#include "measured_batch_test.moc"
