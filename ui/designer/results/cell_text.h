// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/unbuyable_parts.h"
#include "calc/network/part.h"

#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>
#include <string>

namespace stepatt {

// How the designer's tables write their cells: in the locale's decimal mark, without group
// separators.
class CellText {
public:
    // After a value no shop sells, and after a step where the level does not fall.
    static constexpr QStringView kProblemMark = u" ⚠";

    explicit CellText(QLocale locale = QLocale());

    const QLocale& locale() const { return m_locale; }

    // dB to the thousandth; a value that rounds to zero reads as zero, never "-0.000". A value
    // that is not finite (of a chain not finished) reads as kNoValue.
    QString decibels(long double value) const;
    QString fixed(long double value, int decimals) const;
    // An impedance or a value to four digits, "4.702 kΩ".
    QString resistance(long double ohms) const;
    // A part's standard value as a builder buys it, marked when no shop sells it.
    QString standard(long double ohms, const std::optional<design::PartFault>& fault) const;
    // A part's value the same way, a two-part value as "1 kΩ ∥ 6.8 kΩ = 871.8 Ω".
    QString standard(const network::Part& part,
                     const std::optional<design::PartFault>& fault) const;
    // The same as a table shows it, a two-part value on three lines written out as a sum, "1 kΩ"
    // over "∥ 6.8 kΩ" over "= 871.8 Ω", so that its column is no wider than its longest line.
    QString standardLines(const network::Part& part,
                          const std::optional<design::PartFault>& fault) const;

    // Of a cell that has no value: a chain not finished, a Monte Carlo that could not run.
    static QString noValue();
    // Of a figure still being computed.
    static QString pending();
    // "Cannot be bought: not positive".
    static QString unbuyableTip(design::PartFault fault);
    // A measured part's label as a cell shows it: its control characters (C1, the
    // bidirectional overrides) escaped, as the report tool shows them ("\u202e").
    static QString label(const std::string& label);

private:
    QLocale m_locale;
    std::string m_mark;
};

} // namespace stepatt
