// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/offscreen_main.h"
#include "tests/support/pdf_text.h"
#include "ui/designer/results/plain_text_delegate.h"

#include <QPainter>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

using namespace stepatt;

// The designer's cells as painted: the whole value where it fits, else its start and "…",
// never a value cut short that reads as another one. Painted into a PDF, so that the text
// drawn can be read back.
class PlainTextDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void paintsTheValueOrElidesIt_data();
    void paintsTheValueOrElidesIt();
};

// Each row gives a text, the cell's width, its alignment and whether the text has to be cut.
void PlainTextDelegateTest::paintsTheValueOrElidesIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("elided");
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("fits, right") << "-46.000" << 200 << right << false;
    // The flags are cast to int because QtTest wants each value to have exactly its column's type.
    QTest::newRow("fits, left") << "1.234 kΩ" << 200 << int(Qt::AlignLeft | Qt::AlignVCenter)
                                << false;
    QTest::newRow("fits, centred") << "12" << 200 << int(Qt::AlignCenter) << false;
    QTest::newRow("too narrow") << "-123456789.000" << 40 << right << true;
}

void PlainTextDelegateTest::paintsTheValueOrElidesIt() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, alignment);
    QFETCH(bool, elided);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), text);
    model.setData(model.index(0, 0), alignment, Qt::TextAlignmentRole);
    // The view is never shown; it only lends the option its font, palette and elide mode.
    QTableView view;
    view.setModel(&model);
    PlainTextDelegate delegate;

    QTemporaryDir dir;
    const QString pdf = dir.filePath("cell.pdf");
    {
        // The painter is destroyed before the writer at the end of this block, which completes the
        // file before it is read back.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        // Makes one unit 1/96 inch, as on a screen. At a resolution of 1200 dpi the factor is
        // 12.5, so a cell 200 wide covers 2500 dots.
        painter.scale(writer.resolution() / 96.0, writer.resolution() / 96.0);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.widget = &view;
        option.rect = QRect(100, 100, width, 24);
        option.textElideMode = view.textElideMode();
        delegate.paint(&painter, option, model.index(0, 0));
    }
    const QList<QStringList> pages = test::pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    // The cell has to come back as a single piece of text, or the comparison below would see only
    // part of it.
    QCOMPARE(pages.first().size(), 1);
    const QString shown = pages.first().first();
    if (!elided) {
        QCOMPARE(shown, text.simplified());
    } else {
        QVERIFY2(shown.endsWith(QStringLiteral("…")), qPrintable(shown));
        // Without its "…" the text must be a start of the value, as "-123" is of "-123456789.000".
        // The size check rules out a lone "…", whose empty rest would pass as a start of anything.
        QVERIFY2(shown.size() > 1 && text.startsWith(shown.chopped(1)), qPrintable(shown));
    }
}

STEPATT_QTEST_MAIN(PlainTextDelegateTest)
#include "plain_text_delegate_test.moc"
