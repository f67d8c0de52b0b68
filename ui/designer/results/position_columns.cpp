// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/position_columns.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <array>
#include <cmath>
#include <limits>

namespace stepatt {

namespace {

using design::Figure;
using design::MatchFigures;
using design::PositionRow;

// Turns a row of figures into what a table column shows and sorts by, with one entry of plain
// functions for each figure. positionColumn uses the figure's enum value as an index into a table
// that is built once, so the entries must stand in the enum's order. Text is made from a
// PositionCell, which brings the formatter and the state of the Monte Carlo, while sort values,
// tint and problem tips need the row alone. Mask and hex sort by position, not by their text.
// Headers are translated at each call.
constexpr int kPercentDecimals = 2;
constexpr int kNoiseDecimals = 3;
constexpr int kRolloffDecimals = 1;
constexpr double kHertzPerKilohertz = 1000;

// These are free functions without a QObject, so the translation context is named by hand;
// translations are looked up under exactly this string.
QString tr(const char* text) {
    return QCoreApplication::translate("stepatt::PositionColumns", text);
}

// QVariant has no constructor for long double, so the value is narrowed to double. Only the sort
// values lose digits by it, since the cell texts are made from the row's own figures.
QVariant number(long double value) {
    return static_cast<double>(value);
}

// An absent figure becomes an invalid QVariant, which stays distinct from a figure of 0.
QVariant optionalNumber(const std::optional<long double>& value) {
    return value ? number(*value) : QVariant();
}

// A value as a builder buys it: one part, or the two of a pair with their result.
QString valueText(long double ohms, const std::optional<network::Part>& pair,
                  const std::optional<design::PartFault>& fault, const CellText& text) {
    // With a pair, `ohms` is not used: the text comes from the pair itself.
    return pair ? text.standard(*pair, fault) : text.standard(ohms, fault);
}

// An arm as a builder wires it: a part's value, a wire, or nothing at all.
QString armText(const std::optional<long double>& ohms, const std::optional<network::Part>& pair,
                const std::optional<design::PartFault>& fault, const CellText& text) {
    // The test for an absent value comes first because the next one dereferences it. Only an exact
    // 0 is a wire; 0.01 ohm is still written as a part's value.
    if (!ohms) {
        return tr("open");
    }
    if (*ohms == 0) {
        return tr("wire");
    }
    return valueText(*ohms, pair, fault, text);
}

// A two-part value on its three lines; nothing for a single value, a wire or an open arm.
QString pairLines(const std::optional<network::Part>& pair,
                  const std::optional<design::PartFault>& fault, const CellText& text) {
    return pair ? text.standardLines(*pair, fault) : QString();
}

// An open arm sorts as infinite resistance, so an open arm, 470 ohm and a wire come out in
// ascending order as wire (0), 470, open.
QVariant armValue(const std::optional<long double>& ohms) {
    return number(ohms ? *ohms : std::numeric_limits<long double>::infinity());
}

// An empty string means that there is no problem, as PositionColumn::problem requires.
QString faultTip(const std::optional<design::PartFault>& fault) {
    return fault ? CellText::unbuyableTip(*fault) : QString();
}

// The member pointer picks the figure, so that spread and match share one rule. Figures that are
// there are shown whatever `matchingFailed` says; without them the flag decides between the text
// for no value and the one for a result still to come.
QString matchingText(const PositionCell& cell, long double MatchFigures::*figure) {
    if (!cell.row.matching) {
        return cell.matchingFailed ? CellText::noValue() : CellText::pending();
    }
    return cell.text.decibels((*cell.row.matching).*figure);
}

QString fixedHeader(const char* text) {
    return tr(text);
}

// The table, in the order of design::Figure.
const std::array<PositionColumn, 22>& columns() {
    // Built at the first call and kept for the rest of the program, so references into it stay
    // valid. The size is written out: with fewer entries than 22 the code would still compile, and
    // the entries left over would hold null functions. Trailing fields that an entry leaves out
    // take the defaults of PositionColumn.
    static const std::array<PositionColumn, 22> table{{
        {Figure::Position,
         [](const QString& name) {
             // Only the first letter changes: "code" becomes "Code", and capitals further on in
             // the name are kept.
             return name.isEmpty() ? QString() : name.left(1).toUpper() + name.mid(1);
         },
         [](const PositionCell& c) { return QString::number(c.row.position); },
         [](const PositionRow& r) { return QVariant(r.position); }},
        {Figure::Mask, [](const QString&) { return fixedHeader("Mask"); },
         [](const PositionCell& c) { return QString::fromStdString(c.row.mask); },
         [](const PositionRow& r) { return QVariant(r.position); }},
        {Figure::MaskHex, [](const QString&) { return fixedHeader("Hex"); },
         [](const PositionCell& c) { return QString::fromStdString(c.row.maskHex); },
         [](const PositionRow& r) { return QVariant(r.position); }},
        {Figure::Desired, [](const QString&) { return fixedHeader("Desired"); },
         [](const PositionCell& c) { return c.text.resistance(c.row.desiredOhm); },
         [](const PositionRow& r) { return number(r.desiredOhm); }},
        {Figure::Standard, [](const QString&) { return fixedHeader("Standard"); },
         [](const PositionCell& c) {
             // The same fault goes to the text, the lines and the tooltip, so the three agree. The
             // sort value is the resulting resistance, for a pair as well.
             return valueText(c.row.standardOhm, c.row.standardPair, c.row.partFault, c.text);
         },
         [](const PositionRow& r) { return number(r.standardOhm); }, nullptr,
         [](const PositionRow& r) { return faultTip(r.partFault); }, false,
         [](const PositionCell& c) {
             return pairLines(c.row.standardPair, c.row.partFault, c.text);
         }},
        {Figure::Error, [](const QString&) { return fixedHeader("Error\n%"); },
         [](const PositionCell& c) { return c.text.fixed(c.row.errorPercent, kPercentDecimals); },
         [](const PositionRow& r) { return number(r.errorPercent); }},
        {Figure::Target, [](const QString&) { return fixedHeader("Target\ndB"); },
         [](const PositionCell& c) { return c.text.decibels(c.row.targetDb); },
         [](const PositionRow& r) { return number(r.targetDb); }},
        {Figure::Actual, [](const QString&) { return fixedHeader("Actual\ndB"); },
         [](const PositionCell& c) { return c.text.decibels(c.row.actualDb); },
         [](const PositionRow& r) { return number(r.actualDb); }},
        {Figure::Deviation, [](const QString&) { return fixedHeader("Deviation\ndB"); },
         [](const PositionCell& c) { return c.text.decibels(c.row.deviationDb); },
         [](const PositionRow& r) { return number(r.deviationDb); },
         [](const PositionRow& r) {
             // The sign is dropped, so too much and too little attenuation tint alike: -0.25 dB
             // gives 0.25 / 0.5 = 0.5. The value is not capped here, and 0.8 dB gives 1.6.
             return std::optional(std::fabs(static_cast<double>(r.deviationDb)) /
                                  kDeviationFullScaleDb);
         }},
        {Figure::Step, [](const QString&) { return fixedHeader("Step\ndB"); },
         [](const PositionCell& c) {
             // A row without a step stays blank, since "0 dB" would read as a step that changes
             // nothing.
             if (!c.row.stepDb) {
                 return QString();
             }
             const QString step = c.text.decibels(*c.row.stepDb);
             // The mark is part of the text, so it is also there where only text is taken and the
             // tooltip is lost. The sort value stays the bare number.
             return c.row.monotonic ? step : step + CellText::kProblemMark.toString();
         },
         [](const PositionRow& r) { return optionalNumber(r.stepDb); }, nullptr,
         [](const PositionRow& r) {
             return r.monotonic ? QString() : tr("Not monotonic: the level does not fall here");
         }},
        {Figure::Output, [](const QString&) { return fixedHeader("Output Z"); },
         [](const PositionCell& c) { return c.text.resistance(c.row.outputOhm); },
         [](const PositionRow& r) { return number(r.outputOhm); }},
        {Figure::Input, [](const QString&) { return fixedHeader("Input Z"); },
         [](const PositionCell& c) { return c.text.resistance(c.row.inputOhm); },
         [](const PositionRow& r) { return number(r.inputOhm); }},
        {Figure::SeriesArm, [](const QString&) { return fixedHeader("Series\narm"); },
         [](const PositionCell& c) {
             // An open arm and a wire have words of their own here, while armValue gives the same
             // two cases infinity and 0 to sort by.
             return armText(c.row.seriesOhm, c.row.seriesPair, c.row.seriesFault, c.text);
         },
         [](const PositionRow& r) { return armValue(r.seriesOhm); }, nullptr,
         [](const PositionRow& r) { return faultTip(r.seriesFault); }, false,
         [](const PositionCell& c) {
             return pairLines(c.row.seriesPair, c.row.seriesFault, c.text);
         }},
        {Figure::ShuntArm, [](const QString&) { return fixedHeader("Shunt\narm"); },
         [](const PositionCell& c) {
             return armText(c.row.shuntOhm, c.row.shuntPair, c.row.shuntFault, c.text);
         },
         [](const PositionRow& r) { return armValue(r.shuntOhm); }, nullptr,
         [](const PositionRow& r) { return faultTip(r.shuntFault); }, false,
         [](const PositionCell& c) {
             return pairLines(c.row.shuntPair, c.row.shuntFault, c.text);
         }},
        {Figure::Noise, [](const QString&) { return fixedHeader("Noise\nµV"); },
         [](const PositionCell& c) { return c.text.fixed(c.row.noiseUv, kNoiseDecimals); },
         [](const PositionRow& r) { return number(r.noiseUv); }},
        {Figure::Rolloff, [](const QString&) { return fixedHeader("Roll-off\nkHz"); },
         [](const PositionCell& c) {
             if (!c.row.rolloffHz) {
                 return QString();
             }
             // Infinity is caught before the division, which would leave it infinite. Its sort
             // value stays infinite too, so such a row ranks above every finite roll-off.
             if (std::isinf(*c.row.rolloffHz)) {
                 return QStringLiteral("∞");
             }
             // The row holds hertz and the header says kHz: 48270 Hz is formatted as 48.27 with
             // one decimal.
             return c.text.fixed(*c.row.rolloffHz / kHertzPerKilohertz, kRolloffDecimals);
         },
         [](const PositionRow& r) { return optionalNumber(r.rolloffHz); }},
        {Figure::WorstLow, [](const QString&) { return fixedHeader("Worst\nlow dB"); },
         [](const PositionCell& c) {
             return c.row.worstLowDb ? c.text.decibels(*c.row.worstLowDb) : QString();
         },
         [](const PositionRow& r) { return optionalNumber(r.worstLowDb); }},
        {Figure::WorstHigh, [](const QString&) { return fixedHeader("Worst\nhigh dB"); },
         [](const PositionCell& c) {
             return c.row.worstHighDb ? c.text.decibels(*c.row.worstHighDb) : QString();
         },
         [](const PositionRow& r) { return optionalNumber(r.worstHighDb); }},
        {Figure::Spread, [](const QString&) { return fixedHeader("Spread\ndB (95 %)"); },
         [](const PositionCell& c) { return matchingText(c, &MatchFigures::spreadP95Db); },
         [](const PositionRow& r) {
             // Until the Monte Carlo has given its figures there is nothing to sort by, though the
             // text already shows a placeholder.
             return r.matching ? number(r.matching->spreadP95Db) : QVariant();
         },
         nullptr, nullptr, true},
        {Figure::Match, [](const QString&) { return fixedHeader("Match\ndB (95 %)"); },
         [](const PositionCell& c) { return matchingText(c, &MatchFigures::matchP95Db); },
         [](const PositionRow& r) {
             return r.matching ? number(r.matching->matchP95Db) : QVariant();
         },
         [](const PositionRow& r) {
             // A match of 0.05 dB gives 0.05 / 0.2 = 0.25 of the full tint. Before the figures are
             // in there is no size at all, rather than a size of 0 that would claim a perfect
             // match.
             return r.matching
                        ? std::optional(std::fabs(static_cast<double>(r.matching->matchP95Db)) /
                                        kMatchFullScaleDb)
                        : std::nullopt;
         },
         nullptr, true},
        {Figure::CmGain, [](const QString&) { return fixedHeader("CM gain\ndB"); },
         [](const PositionCell& c) {
             return c.row.commonModeDb ? c.text.decibels(*c.row.commonModeDb) : QString();
         },
         [](const PositionRow& r) { return optionalNumber(r.commonModeDb); }},
        {Figure::Cmrr, [](const QString&) { return fixedHeader("CMRR\ndB (95 %)"); },
         [](const PositionCell& c) {
             // Unlike spread and match, a missing value leaves the cell blank, without a
             // placeholder.
             if (!c.row.cmrrP95Db) {
                 return QString();
             }
             return std::isinf(*c.row.cmrrP95Db) ? QStringLiteral("∞")
                                                 : c.text.decibels(*c.row.cmrrP95Db);
         },
         [](const PositionRow& r) { return optionalNumber(r.cmrrP95Db); }, nullptr, nullptr, true},
    }};
    return table;
}

} // namespace

const PositionColumn& positionColumn(Figure figure) {
    const PositionColumn& column = columns()[static_cast<std::size_t>(figure)];
    // Checks in debug builds that the table and the enum are still in the same order. A new figure
    // needs its entry at the same place in both; otherwise a release build would return another
    // figure's column.
    Q_ASSERT(column.figure == figure);
    return column;
}

} // namespace stepatt
