// SPDX-License-Identifier: GPL-3.0-or-later
// The window's fonts go straight to an installed face, and it is the face the toolkit's own
// fallback picks for the fonts as the form names them.
#include "tests/support/offscreen_main.h"
#include "ui/chart/chart_look.h"
#include "ui/form_metrics.h"
#include "ui/installed_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

using stepatt::installedFont;

namespace {

// The fonts as the form names them, left to the toolkit's fallback.
QFont namedFont(const QStringList& families, QFont::StyleHint hint) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    return font;
}

QString describe(const QFont& font) {
    // QFontInfo tells which face the font resolves to, not what was asked for, so fonts with
    // different family lists compare equal when they land on the same face.
    const QFontInfo info(font);
    return QStringLiteral("%1 / %2, %3 px%4")
        .arg(info.family(), info.styleName())
        .arg(info.pixelSize())
        .arg(info.fixedPitch() ? QStringLiteral(", fixed pitch") : QString());
}

} // namespace

class InstalledFontTest : public QObject {
    Q_OBJECT

private slots:
    void sameFaceAsTheFallback_data() {
        QTest::addColumn<QFont>("chosen");
        QTest::addColumn<QFont>("named");
        const stepatt::FormMetrics metrics(QGuiApplication::primaryScreen());

        QFont form = namedFont(
            {"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans Condensed", "DejaVu Sans"},
            QFont::SansSerif);
        // The size is written out here, not taken from the metrics, so a changed size in formFont
        // fails the row.
        form.setPixelSize(11);
        QTest::newRow("form") << metrics.formFont() << form;

        QFont memo = namedFont({"Courier New", "DejaVu Sans Mono"}, QFont::Monospace);
        memo.setPixelSize(11);
        memo.setFixedPitch(true);
        QTest::newRow("memo") << metrics.memoFont() << memo;

        QFont chart = namedFont({"Arial"}, QFont::SansSerif);
        // A size in points is compared as well, since describe gives the resolved size in pixels
        // for both fonts.
        chart.setPointSize(8);
        QTest::newRow("chart") << stepatt::chartFont() << chart;
    }

    void sameFaceAsTheFallback() {
        QFETCH(QFont, chosen);
        QFETCH(QFont, named);
        QCOMPARE(describe(chosen), describe(named));
        // Straight to it: one family, and an installed one.
        QCOMPARE(chosen.families().size(), 1);
        // Needed beside the comparison of faces: a single family that is not installed could still
        // fall back to the right face and pass that check.
        QVERIFY2(QFontDatabase::families().contains(chosen.families().first()),
                 qPrintable(chosen.families().first()));
    }

    void firstInstalledFamilyWins() {
        // The first name is missing and the second matches although its case differs, so the third
        // is not used. The family keeps the spelling it was asked for in. DejaVu Sans Mono has to
        // be installed for this to hold.
        const QFont font = installedFont({"No Such Family 1", "dejavu sans mono", "DejaVu Sans"},
                                         QFont::Monospace);
        QCOMPARE(font.families(), QStringList{"dejavu sans mono"});
        QCOMPARE(font.styleHint(), QFont::Monospace);
    }

    void noneInstalledLeavesTheFallbackToTheToolkit() {
        const QStringList missing{"No Such Family 1", "No Such Family 2"};
        // The whole list stays, in its order, together with the style hint, so the toolkit has all
        // it needs to choose a substitute.
        const QFont font = installedFont(missing, QFont::Serif);
        QCOMPARE(font.families(), missing);
        QCOMPARE(font.styleHint(), QFont::Serif);
    }
};

STEPATT_QTEST_MAIN(InstalledFontTest)
#include "installed_font_test.moc"
