// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/design_texts.h"

#include "calc/design/field_text.h"
#include "calc/design/value_text.h"

#include <QCoreApplication>
#include <QStringList>

namespace stepatt {

namespace {

// Writes a design's inputs and the results of its analysis as single lines of text for a given
// locale. Both public functions gather their parts in a list and join them at the end, so a part
// that does not apply leaves no stray separator. The helpers above them hand the locale's decimal
// mark to the calculation library's formatters, or let QLocale write figures with fixed decimals.
constexpr int kSummaryDigits = 4;

// Free functions have no class to give them a translation context, so it is named here;
// translations are looked up under exactly this string.
QString tr(const char* text) {
    return QCoreApplication::translate("stepatt::DesignTexts", text);
}

std::string markOf(const QLocale& locale) {
    return locale.decimalPoint().toStdString();
}

QString decimal(long double value, const QLocale& locale) {
    return QString::fromStdString(design::decimalText(value, markOf(locale)));
}

QString fixed(long double value, int decimals, const QLocale& locale) {
    // A copy, because the number option must not change the caller's locale.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(static_cast<double>(value), 'f', decimals);
}

QString signedDb(long double value, const QLocale& locale) {
    // Only the plus has to be added, since a negative number brings its own minus: 1.25 reads
    // "+1.250" and -1.25 reads "-1.250".
    return (value > 0 ? QStringLiteral("+") : QString()) + fixed(value, 3, locale);
}

QString resistance(long double ohms, const QLocale& locale) {
    return QString::fromStdString(design::resistanceText(ohms, kSummaryDigits, markOf(locale)));
}

} // namespace

QString inputsText(const design::Design& design, const QLocale& locale) {
    QStringList parts;
    parts << decimal(design.totalKohm, locale) + QStringLiteral(" kΩ");
    if (const auto* uniform = std::get_if<design::EqualSteps>(&design.law)) {
        parts << tr("%1 positions of %2 dB")
                     .arg(uniform->positions)
                     .arg(decimal(uniform->dbPerStep, locale));
    } else {
        // Whatever is not EqualSteps is taken to be a TapList; std::get throws
        // std::bad_variant_access if the law holds anything else.
        const auto& taps = std::get<design::TapList>(design.law).tapDb;
        parts << tr("taps %1 dB")
                     .arg(QString::fromStdString(design::decimalListText(taps, markOf(locale))));
    }
    parts << QString::fromStdString(design.series);
    // An absent load is a case of its own, not a load of 0 Ω.
    parts << (design.loadOhm ? tr("load %1").arg(QString::fromStdString(
                                   design::builderText(*design.loadOhm, markOf(locale))))
                             : tr("no load"));
    // The number of trials is named only beside a tolerance.
    if (design.tolerancePercent) {
        parts << tr("%1 % tolerance").arg(decimal(*design.tolerancePercent, locale));
        parts << tr("%1 trials").arg(design.trials);
    } else {
        parts << tr("no tolerance");
    }
    return parts.join(QStringLiteral(", "));
}

QString summaryText(const design::DesignAnalysis& analysis, const QLocale& locale) {
    // Asked first, so that an unfinished chain gives its reason in place of figures.
    if (!analysis.complete()) {
        return tr("The chain could not be computed to its end: %1")
            .arg(QString::fromStdString(analysis.failure()));
    }
    const design::DesignSummary& summary = analysis.summary;
    QStringList parts;
    parts << tr("Largest resistor error %1 %").arg(fixed(summary.maxErrorPercent, 2, locale));
    parts << tr("actual total %1").arg(resistance(summary.factTotalOhm, locale));
    parts << tr("largest deviation %1 dB").arg(signedDb(summary.maxDeviationDb, locale));
    parts << tr("largest output impedance %1").arg(resistance(summary.maxOutputOhm, locale));
    // The range needs both ends, so it is left out if either is absent.
    if (summary.worstBelowDb && summary.worstAboveDb) {
        parts << tr("worst case %1 .. %2 dB")
                     .arg(signedDb(*summary.worstBelowDb, locale),
                          signedDb(*summary.worstAboveDb, locale));
    }
    // Without a tolerance there is no match to wait for, so this case is settled before
    // worstMatchDb is looked at.
    if (!analysis.design.tolerancePercent) {
        parts << tr("channel match: no tolerance given");
    } else if (summary.worstMatchDb) {
        parts
            << tr("worst channel match %1 dB (95 %)").arg(fixed(*summary.worstMatchDb, 3, locale));
    } else {
        parts << tr("worst channel match: computing…");
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace stepatt
