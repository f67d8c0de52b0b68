// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/matching_texts.h"

#include "calc/design/field_text.h"
#include "calc/matching/match_sheet.h"
#include "ui/designer/document/matching_state.h"
#include "ui/designer/matching/measured_batch.h"

#include <QCoreApplication>
#include <algorithm>

namespace stepatt {

namespace {

// Looks the text up under one fixed context, since these free functions have no class whose tr()
// would supply it; a text with no translation comes back as written.
QString tr(const char* text) {
    return QCoreApplication::translate("stepatt::MatchingTexts", text);
}

// "1 spare", "3 spares".
QString counted(std::size_t count, const char* one, const char* many) {
    // Exactly 1 takes the singular and 0 the plural, so a list without spares reads "0 spares".
    return (count == 1 ? tr(one) : tr(many)).arg(count);
}

// Narrows the value to double, as QLocale formats no long double, and always writes the given
// number of decimals: 0.05 with 3 decimals is "0.050".
QString fixed(long double value, int decimals, const QLocale& locale) {
    QLocale plain = locale;
    // Set on a copy, so the caller's locale keeps its grouping; in an English locale 1234.5 comes
    // out as "1234.5", not "1,234.5".
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(static_cast<double>(value), 'f', decimals);
}

QString randomComparison(const MadeAssignment& made, long double randomDb, const QLocale& locale) {
    const matching::MatchGain gain =
        matching::matchGain(made.matching.score.worstMismatchDb, randomDb);
    // A design without a tolerance is written here as 0 %.
    const QString tolerance = QString::fromStdString(design::decimalText(
        made.design.tolerancePercent.value_or(0), locale.decimalPoint().toStdString()));
    // All three values go in with one arg() call, so none is searched for place markers; the
    // percent signs followed by a space are no markers and stay as they are.
    QString text = tr(", against %1 dB at 95 % for random %2 % parts: %3 dB less")
                       .arg(fixed(randomDb, 3, locale), tolerance, fixed(gain.db, 3, locale));
    // The ratio may be absent; the clause then ends with the difference in dB.
    if (gain.ratio) {
        text += tr(", %1 times smaller").arg(fixed(*gain.ratio, 1, locale));
    }
    return text;
}

} // namespace

QString assignmentSummary(const MadeAssignment& made, std::optional<long double> randomMatchDb,
                          const QLocale& locale) {
    const matching::Matching& matching = made.matching;
    QString first = tr("Worst mismatch between the channels with these parts: %1 dB (sorted "
                       "pairing: %2 dB)")
                        .arg(fixed(matching.score.worstMismatchDb, 3, locale),
                             fixed(matching.sortedScore.worstMismatchDb, 3, locale));
    // Either branch brings its own leading comma or semicolon, so the first sentence gets its full
    // stop only at the end.
    first += randomMatchDb ? randomComparison(made, *randomMatchDb, locale)
                           : tr("; the Monte Carlo's figure for random parts is not in");
    QString second = tr("Worst deviation from the targets %1 dB; %2")
                         .arg(fixed(matching.score.worstDeviationDb, 3, locale),
                              counted(matching.spares.size(), "%1 spare", "%1 spares"));
    // Parts set aside are mentioned only when there are some, unlike the spares, which are given
    // even at 0.
    if (!matching.outOfTolerance.empty()) {
        second += tr(", %1 set aside").arg(matching.outOfTolerance.size());
    }
    if (matching.workLimitReached) {
        second += tr("; the search stopped at its limit of work");
    }
    return first + QStringLiteral(". ") + second + QLatin1Char('.');
}

QString measuredListCaption(const MeasuredBatch& batch) {
    const auto& standings = batch.standings();
    const auto count = [&](matching::PartStanding standing) {
        return static_cast<std::size_t>(std::ranges::count(standings, standing));
    };
    QString text = counted(batch.parts().size(), "%1 part measured", "%1 parts measured");
    // The needed count is 0 while the design has no complete network, and the clause is then left
    // out. It counts all channels together: 20 parts per channel and 2 channels give "for the 40
    // that 2 channels need".
    if (const std::size_t needed = batch.neededCount(); needed > 0) {
        text += tr(" for the %1 that %2 channels need").arg(needed).arg(batch.channels());
    }
    if (const std::size_t aside = count(matching::PartStanding::OutOfTolerance); aside > 0) {
        text += tr("; %1 set aside").arg(aside);
    }
    if (const std::size_t foreign = count(matching::PartStanding::NotInDesign); foreign > 0) {
        text += tr("; %1 of values the design does not use, spares").arg(foreign);
    }
    return text;
}

} // namespace stepatt
