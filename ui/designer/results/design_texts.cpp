// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/design_texts.h"

#include "calc/design/design_kinds.h"
#include "calc/design/field_text.h"
#include "calc/design/value_text.h"
#include "calc/network/kind.h"
#include "calc/network/shared_parameters.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace stepatt {

namespace {

// Composes the two running texts about a design: its inputs, from the design alone, and the
// summary, from the analysis. Both gather short phrases in a list in reading order and join them
// at the end, so what does not apply is left out without stray separators. The helpers above them
// each make one phrase or number, and the locale is handed down to every one of them, since
// nothing here keeps state.
constexpr int kSummaryDigits = 4;

// These are free functions with no class to supply a translation context, so it is named here;
// translations are looked up under exactly this name.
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
    // Works on a copy, as the caller's locale is const and may group digits.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(static_cast<double>(value), 'f', decimals);
}

QString signedDb(long double value, const QLocale& locale) {
    // Only the plus has to be added, the minus comes with the number: 0.25 gives "+0.250", -0.25
    // gives "-0.250" and 0 gives "0.000".
    return (value > 0 ? QStringLiteral("+") : QString()) + fixed(value, 3, locale);
}

QString resistance(long double ohms, const QLocale& locale) {
    return QString::fromStdString(design::resistanceText(ohms, kSummaryDigits, markOf(locale)));
}

QString lawText(const design::Design& design, const QLocale& locale) {
    if (const auto* uniform = std::get_if<design::EqualSteps>(&design.law)) {
        return tr("%1 positions, %2 dB per step")
            .arg(uniform->positions)
            .arg(decimal(uniform->dbPerStep, locale));
    }
    // Whatever is not equal steps is taken to be a tap list; std::get throws if the law ever holds
    // a third alternative.
    const auto& taps = std::get<design::TapList>(design.law).tapDb;
    return tr("taps %1 dB")
        .arg(QString::fromStdString(design::decimalListText(taps, markOf(locale))));
}

// The largest deviation, and where it is when the table goes by codes.
QString deviationText(const design::DesignAnalysis& analysis, const QLocale& locale) {
    const design::DesignSummary& summary = analysis.summary;
    const QString deviation =
        tr("largest deviation %1 dB").arg(signedDb(summary.maxDeviationDb, locale));
    // No worst position is set when the table does not go by codes, and the figure then stands
    // alone.
    if (!summary.worstPosition) {
        return deviation;
    }
    // The two strings fill %1 and %2 in one pass, then the number takes the lowest place left, %3.
    // With "code" as the position name and 7 as the worst, the phrase ends in "at code 7".
    return tr("%1 at %2 %3")
        .arg(deviation, QString::fromStdString(analysis.positionName))
        .arg(*summary.worstPosition);
}

// The steps between codes, and the codes whose level does not fall.
QStringList stepTexts(const design::DesignSummary& summary, const QLocale& locale) {
    // Returns an empty list, which adds nothing when summaryText() appends it; otherwise there are
    // always two phrases, the range and the verdict.
    if (!summary.steps) {
        return {};
    }
    const design::StepRange& steps = *summary.steps;
    QStringList codes;
    for (const long long code : steps.nonMonotonic) {
        codes << QString::number(code);
    }
    return {tr("steps %1 .. %2 dB")
                .arg(fixed(steps.smallestDb, 3, locale), fixed(steps.largestDb, 3, locale)),
            codes.isEmpty() ? tr("every step falls")
                            : tr("not monotonic at %1").arg(codes.join(QStringLiteral(", ")))};
}

QString matchText(const design::DesignAnalysis& analysis, const QString& matchingProblem,
                  const QLocale& locale) {
    const design::DesignSummary& summary = analysis.summary;
    // The order of the tests matters. Without a tolerance there is no match to wait for, and a run
    // that failed has to be reported before the last line, which would otherwise promise a result
    // for good.
    if (!analysis.design.tolerancePercent) {
        return tr("channel match: no tolerance given");
    }
    if (!matchingProblem.isEmpty()) {
        return tr("channel match: the Monte Carlo cannot run: %1").arg(matchingProblem);
    }
    if (summary.worstMatchDb) {
        return tr("worst channel match %1 dB (95 %)").arg(fixed(*summary.worstMatchDb, 3, locale));
    }
    return tr("worst channel match: computing…");
}

} // namespace

// Asks the design's kind which fields and parameters it has and adds a phrase for those, so a
// value left over from another kind is not printed where the kind is asked.
QString inputsText(const design::Design& design, const QLocale& locale) {
    // A pointer, because the lookup has to sit inside the try while its result is used after it.
    // Past the catch it is always set.
    const design::DesignKind* designKind = nullptr;
    try {
        designKind = &design::designKindNamed(design.kind);
    } catch (const design::UnknownKind& error) {
        // An unknown kind cannot say which fields apply, so the error's own text becomes the whole
        // line.
        return QString::fromUtf8(error.what());
    }
    const network::Kind& kind = designKind->networkKind;
    const auto builder = [&locale](long double ohms) {
        return QString::fromStdString(design::builderText(ohms, markOf(locale)));
    };
    QStringList parts;
    // The series chain, sized by its total, is the kind a design is unless it says otherwise.
    if (!kind.uses(network::Field::Total)) {
        parts << QString::fromUtf8(kind.title().data(), qsizetype(kind.title().size()));
    }
    if (kind.uses(network::Field::Total)) {
        parts << decimal(design.totalKohm, locale) + QStringLiteral(" kΩ");
    }
    const network::ParameterValues& values = design.parameters;
    // May be absent even when the kind takes an impedance; then the phrase is left out.
    const std::optional<long double> impedance =
        values.optionalDecimal(network::kImpedanceParameter);
    if (kind.takes(network::kImpedanceParameter) && impedance) {
        parts << builder(*impedance);
    }
    if (kind.uses(network::Field::Law)) {
        parts << lawText(design, locale);
    }
    if (kind.takes(network::kMuteParameter) && values.flag(network::kMuteParameter)) {
        parts << tr("mute");
    }
    // Phrases only this kind can word, supplied by the kind itself, so a new kind needs no branch
    // here.
    for (const std::string& phrase : designKind->texts.inputPhrases(values, markOf(locale))) {
        parts << QString::fromStdString(phrase);
    }
    parts << QString::fromStdString(design.series);
    const std::string rounding = values.choice(network::kRoundingParameter);
    // Rounding to the nearest value goes unsaid, so only a different choice shows up in the line.
    if (kind.takes(network::kRoundingParameter) && rounding != "nearest") {
        parts << tr("rounding %1").arg(QString::fromStdString(rounding));
    }
    // The load is stated either way, unlike the source below, which is left out when it is exactly
    // 0.
    parts << (design.loadOhm ? tr("load %1").arg(builder(*design.loadOhm)) : tr("no load"));
    if (const long double source = values.decimal(network::kSourceParameter); source != 0) {
        parts << tr("source %1").arg(builder(source));
    }
    if (design.capacitancePf) {
        parts << tr("%1 pF").arg(decimal(*design.capacitancePf, locale));
    }
    // The number of trials only means something with a tolerance, so the two appear together or
    // not at all.
    if (design.tolerancePercent) {
        parts << tr("%1 % tolerance").arg(decimal(*design.tolerancePercent, locale));
        parts << tr("%1 trials").arg(design.trials);
    } else {
        parts << tr("no tolerance");
    }
    return parts.join(QStringLiteral(", "));
}

QString summaryText(const design::DesignAnalysis& analysis, const QString& matchingProblem,
                    const QLocale& locale) {
    // Returns before any figure is read, so an unfinished chain gives its reason and no partial
    // results.
    if (!analysis.complete()) {
        return tr("The chain could not be computed to its end: %1")
            .arg(QString::fromStdString(analysis.failure()));
    }
    const design::DesignSummary& summary = analysis.summary;
    // Parts no shop sells come first: the design cannot be built as it stands.
    const QString unbuyable =
        QString::fromStdString(design::unbuyableText(summary.unbuyable, markOf(locale)));
    QStringList parts;
    // The resistor error and the total are given only when the table has the Desired column to
    // compare with.
    if (std::ranges::find(analysis.figures, design::Figure::Desired) != analysis.figures.end()) {
        parts << tr("Largest resistor error %1 %").arg(fixed(summary.maxErrorPercent, 2, locale));
        parts << tr("actual total %1").arg(resistance(summary.factTotalOhm, locale));
    }
    if (summary.insertionLossDb) {
        parts << tr("insertion loss %1 dB").arg(fixed(*summary.insertionLossDb, 3, locale));
    }
    parts << deviationText(analysis, locale);
    parts << stepTexts(summary, locale);
    // A range needs both ends; with one missing the phrase is dropped.
    if (summary.minInputOhm && summary.maxInputOhm) {
        parts << tr("input impedance %1 .. %2")
                     .arg(resistance(*summary.minInputOhm, locale),
                          resistance(*summary.maxInputOhm, locale));
    }
    parts << tr("largest output impedance %1").arg(resistance(summary.maxOutputOhm, locale));
    if (summary.worstBelowDb && summary.worstAboveDb) {
        parts << tr("worst case %1 .. %2 dB")
                     .arg(signedDb(*summary.worstBelowDb, locale),
                          signedDb(*summary.worstAboveDb, locale));
    }
    parts << matchText(analysis, matchingProblem, locale);
    // The first part opens the sentence.
    parts.first()[0] = parts.first()[0].toUpper();
    QStringList sentences{parts.join(QStringLiteral("; "))};
    // The full stop is only needed to part the figures from the notes. Without notes the text ends
    // without one.
    if (!summary.notes.empty()) {
        sentences.first() += QLatin1Char('.');
    }
    for (const std::string& note : summary.notes) {
        sentences << QString::fromStdString(note);
    }
    if (!unbuyable.isEmpty()) {
        // Has to stay after the full stop is added above: that step uses sentences.first(), which
        // must still be the sentence of figures.
        sentences.prepend(unbuyable);
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace stepatt
