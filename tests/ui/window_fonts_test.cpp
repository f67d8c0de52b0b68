// SPDX-License-Identifier: GPL-3.0-or-later
// The window loads the fonts it shows and no other: its text edits, laid out as they are
// created, are laid out in the form's font, not first in the application's default one.
#include "tests/support/offscreen_main.h"
#include "ui/Unit1.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The font families the font database is asked to match, from its own log.
QStringList requestedFamilies;

void recordRequest(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArrayView(context.category) != "qt.text.font.match") {
        return;
    }
    static const QRegularExpression family(QStringLiteral("family: (.*) \\["));
    const QRegularExpressionMatch match = family.match(message);
    if (match.hasMatch()) {
        requestedFamilies << match.captured(1);
    }
}

} // namespace

class WindowFontsTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowLoadsNoFontItDoesNotShow();
};

void WindowFontsTest::theWindowLoadsNoFontItDoesNotShow() {
    const QString applicationFamily = QApplication::font().family();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.text.font.match.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(recordRequest);
    {
        stepatt::TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // The log is the font database's own; a window built without a request shows that it changed.
    QVERIFY2(!requestedFamilies.isEmpty(), "the font database logged no request");
    QVERIFY2(!requestedFamilies.contains(applicationFamily),
             qPrintable(requestedFamilies.join(", ")));
}

STEPATT_QTEST_MAIN(WindowFontsTest)
#include "window_fonts_test.moc"
