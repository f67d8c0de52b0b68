// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design.h"
#include "calc/design/design_analysis.h"

#include <QLocale>
#include <QString>

namespace stepatt {

// The design's inputs on one line, as the printout's footer gives them: "100 kΩ, 24 positions
// of 2 dB, E24, load 47 kΩ, 1 % tolerance, 10000 trials"; the fields of another kind than the
// series chain after its name ("Relay, 10 kΩ, 8 sections of 0.5 dB, E96, ...").
QString inputsText(const design::Design& design, const QLocale& locale);

// The summary: the positions whose parts cannot be bought, why and what would help; then the
// figures the analysis holds: of a chain of resistors the largest resistor error and the actual
// total, the insertion loss where there is one, the largest deviation (with its code, and the
// steps between codes, of a relay), the range of the input impedance of a kind designed for
// one, the largest output impedance, the worst case and the worst channel match, or why the
// Monte Carlo cannot run (`matchingProblem`, empty when it can); then the design's notes (the
// rounding, what the switch must do). Or why the chain could not be finished.
QString summaryText(const design::DesignAnalysis& analysis, const QString& matchingProblem,
                    const QLocale& locale);

} // namespace stepatt
