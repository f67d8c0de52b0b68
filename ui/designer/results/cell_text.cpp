// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/results/cell_text.h"

#include "calc/design/network_texts.h"
#include "calc/design/quoted_text.h"
#include "calc/design/value_text.h"

#include <QCoreApplication>
#include <cmath>

namespace stepatt {

namespace {

// Turns computed figures into the strings the table cells show. The constructor settles one locale
// and keeps its decimal mark twice, in m_locale for Qt's own number formatting and as UTF-8 in
// m_mark for the design functions, which work in std::string. Levels are written through m_locale,
// resistances and part values through m_mark.
constexpr int kValueDigits = 4; // of desired values and impedances
constexpr int kDbDecimals = 3;

} // namespace

CellText::CellText(QLocale locale) : m_locale(std::move(locale)) {
    // Without this 12345.678 would read "12,345.678" in an English locale.
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Taken once, so another locale needs a new CellText, as DesignTableModel::setLocale makes.
    m_mark = m_locale.decimalPoint().toStdString();
}

QString CellText::decibels(long double value) const {
    if (!std::isfinite(value)) {
        return noValue();
    }
    const QString text = fixed(value, kDbDecimals);
    // "-0.000" would tell of a gain that is not there.
    const QString zero = fixed(0, kDbDecimals);
    // Compares the rounded text, not the value: -0.0004 is written "-0.000" and becomes "0.000",
    // while -0.0006 is written "-0.001" and stays.
    return text == m_locale.negativeSign() + zero ? zero : text;
}

QString CellText::fixed(long double value, int decimals) const {
    return m_locale.toString(static_cast<double>(value), 'f', decimals);
}

QString CellText::resistance(long double ohms) const {
    if (!std::isfinite(ohms)) {
        return noValue();
    }
    return QString::fromStdString(design::resistanceText(ohms, kValueDigits, m_mark));
}

QString CellText::standard(long double ohms, const std::optional<design::PartFault>& fault) const {
    // The mark is the same for every fault; which one it is only shows in unbuyableTip().
    return QString::fromStdString(design::builderText(ohms, m_mark)) +
           (fault ? kProblemMark.toString() : QString());
}

QString CellText::standard(const network::Part& part,
                           const std::optional<design::PartFault>& fault) const {
    return QString::fromStdString(design::partValueText(part, m_mark, kValueDigits)) +
           (fault ? kProblemMark.toString() : QString());
}

QString CellText::standardLines(const network::Part& part,
                                const std::optional<design::PartFault>& fault) const {
    return QString::fromStdString(design::partValueLines(part, m_mark, kValueDigits)) +
           (fault ? kProblemMark.toString() : QString());
}

QString CellText::noValue() {
    return QStringLiteral("—");
}

QString CellText::pending() {
    return QStringLiteral("…");
}

QString CellText::unbuyableTip(design::PartFault fault) {
    const std::string_view text = design::faultText(fault);
    // The length is passed because a string_view need not end in a null character.
    return QCoreApplication::translate("stepatt::CellText", "Cannot be bought: %1")
        .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QString CellText::label(const std::string& label) {
    return QString::fromStdString(design::escapedText(label));
}

} // namespace stepatt
