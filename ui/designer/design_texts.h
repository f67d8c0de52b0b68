// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/design/design_analysis.h"

#include <QLocale>
#include <QString>

namespace stepatt {

// The design's inputs on one line, as the printout's footer and the window's title give them:
// "100 kΩ, 24 positions of 2 dB, E24, load 47 kΩ, 1 % tolerance, 10000 trials".
QString inputsText(const design::Design& design, const QLocale& locale);

// The summary: the positions whose parts cannot be bought, why and what would help; then the
// largest resistor error, actual total, largest deviation, largest output impedance and worst
// channel match, or why the Monte Carlo cannot run (`matchingProblem`, empty when it can); or
// why the chain could not be finished.
QString summaryText(const design::DesignAnalysis& analysis, const QString& matchingProblem,
                    const QLocale& locale);

} // namespace stepatt
